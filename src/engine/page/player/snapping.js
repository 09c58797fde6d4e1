    // --- A trial's samples as the segments file counts them: every sample, drawn or in the
    // air, at its exact recorded time; its pen-down runs; and the automatic cuts (where the
    // measured strokes begin and end: pen lifts, and slow speed minima with --segment
    // speed-minima) that an edge snaps to with Shift held.
    const kCutBegins = 1, kCutEnds = 2;
    const annotated = [];
    function annotatedSamples(index) {
      if (annotated[index]) return annotated[index];
      const own = trials[index].annotation;
      if (!own) return null;
      const count = own.count;
      const pen = bytesOf(own.pen.data), cuts = bytesOf(own.cuts.data);
      const runs = [];  // [first, last] sample of each pen-down run
      for (let i = 0; i < count; i++) {
        if (!pen[i]) continue;
        let j = i;
        while (j + 1 < count && pen[j + 1]) j++;
        runs.push([i, j]);
        i = j;
      }
      const cutsWith = (flag) => { const list = []; for (let i = 0; i < count; i++) if (cuts[i] & flag) list.push(i); return list; };
      annotated[index] = { count: count, t: numbers(own.t, count), start: own.start, pen: pen, runs: runs,
                           begins: cutsWith(kCutBegins), ends: cutsWith(kCutEnds), file: own.file };
      return annotated[index];
    }

    // The first sample at or after time `t` (count when none), and the last at or before it (-1).
    function firstFrom(a, t) {
      let lo = 0, hi = a.count;
      while (lo < hi) { const mid = (lo + hi) >> 1; if (a.t[mid] < t) lo = mid + 1; else hi = mid; }
      return lo;
    }
    // The samples a span holds: [first, last], first > last when none.
    function samplesHeld(a, start, end) {
      const first = firstFrom(a, start);
      let last = first;
      while (last < a.count && a.t[last] <= end) last++;
      return [first, last - 1];
    }
    // The sample nearest to time t, and among `list` (sample numbers by time) the nearest one.
    function nearestSample(a, t) {
      const k = firstFrom(a, t);
      if (k >= a.count) return a.count - 1;
      if (k === 0) return 0;
      return t - a.t[k - 1] <= a.t[k] - t ? k - 1 : k;
    }
    function nearestAmong(a, list, t) {
      if (!list.length) return nearestSample(a, t);
      let lo = 0, hi = list.length;
      while (lo < hi) { const mid = (lo + hi) >> 1; if (a.t[list[mid]] < t) lo = mid + 1; else hi = mid; }
      if (lo >= list.length) return list[list.length - 1];
      if (lo === 0) return list[0];
      return t - a.t[list[lo - 1]] <= a.t[list[lo]] - t ? list[lo - 1] : list[lo];
    }
    // The sample an edge snaps to at time t: the nearest, or with `toCut` the nearest cut (a
    // start edge to where a stroke begins, an end edge to where one ends).
    function snapEdge(a, t, edge, toCut) {
      if (!toCut) return nearestSample(a, t);
      return nearestAmong(a, edge === 'start' ? a.begins : a.ends, t);
    }

    // The next pen-down run after sample `after` that no segment of `level` touches: its
    // [first, last] samples, or null.
    function nextFreeRun(index, level, after) {
      const a = annotatedSamples(index);
      const taken = segmentsOf(index, level);
      for (const [first, last] of a.runs) {
        if (first <= after) continue;
        const from = a.t[first], to = a.t[last];
        if (!taken.some((s) => s.start <= to && s.end >= from)) return [first, last];
      }
      return null;
    }
