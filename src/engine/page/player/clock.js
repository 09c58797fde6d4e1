    // --- Timeline: what the movie shows at time T (seconds of the movie).
    const kSlack = 1e-9;
    function segmentAt(time) {
      let lo = 0, hi = timeline.length - 1;
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (timeline[mid].start <= time + kSlack) lo = mid; else hi = mid - 1;
      }
      return timeline[lo];
    }
    // Movie time at which dot j of a trial appears: at its recorded time, scaled by the
    // movie's speed; the last dot waits for the frame that finishes the trial.
    // Trial seconds per movie second: the movie's speed, or a compared trial's own pace.
    function pace(index) { return trials[index].cell ? trials[index].cell.pace : data.speedup; }
    function appearance(index, j) {
      const trial = trials[index];
      const dots = samples(index);
      if (j >= dots.count - 1) return trial.last_draw_frame;
      return Math.min(trial.draw_start + dots.reach[j] / pace(index), trial.last_draw_frame);
    }
    function visibleCount(index, time) {
      const trial = trials[index];
      const dots = samples(index);
      if (time >= trial.last_draw_frame - kSlack) return dots.count;
      const elapsed = (time - trial.draw_start) * pace(index) + kSlack;
      let lo = 0, hi = dots.count;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (dots.reach[mid] > elapsed) hi = mid; else lo = mid + 1;
      }
      return Math.min(lo, dots.count - 1);
    }
    // The research marks of a list (in time order) that have appeared by trial time `elapsed`.
    function marksBy(list, elapsed) {
      let lo = 0, hi = list.count;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (list.t[mid] > elapsed) hi = mid; else lo = mid + 1;
      }
      return lo;
    }
    // {group, cells} of the picture at a time: group -1 for a blank between groups, with
    // `after` the group before it; per trial of the group {trial, count}.
    function pictureAt(time) {
      const segment = segmentAt(time);
      if (segment.kind === 'blank') return { group: -1, after: segment.trial, cells: [] };
      return { group: segment.trial, cells: groups[segment.trial].map((index) => trialPictureAt(index, time, segment)) };
    }
    // {trial, count} of a trial's picture at a time. It holds in the hold, and (compared) from
    // the frame after its last draw frame. With the research view, how many of each kind of
    // mark have appeared and the trial time for the clock.
    function trialPictureAt(index, time, segment) {
      const dots = samples(index);
      const trial = trials[index];
      const finished = segment.kind === 'hold' || time >= trial.last_draw_frame - kSlack;
      const hold = segment.kind === 'hold' || time >= trial.last_draw_frame + 1 / data.fps - kSlack;
      const picture = { trial: index, count: finished ? dots.count : visibleCount(index, time), hold: hold };
      if (research) {
        // Trial time of the frame: the finished picture shows every mark and the trial's duration.
        const elapsed = finished ? Infinity : (time - trial.draw_start) * pace(index) + kSlack;
        picture.air = marksBy(dots.air, elapsed);
        picture.jumps = marksBy(dots.jumps, elapsed);
        picture.pauses = marksBy(dots.pauses, elapsed);
        picture.ticks = marksBy(dots.ticks, elapsed);
        picture.elapsed = finished ? dots.duration : Math.max(0, elapsed - kSlack);
      }
      return picture;
    }

    // Where group `g` starts, and where it shows finished: its hold, or its last draw frame.
    function groupStart(g) {
      for (const segment of timeline) {
        if (segment.trial === g && segment.kind === 'draw') return segment.start;
      }
      return 0;
    }
    function finishTime(g) {
      for (const segment of timeline) {
        if (segment.trial === g && segment.kind === 'hold') return segment.start;
      }
      return Math.max(...groups[g].map((index) => trials[index].last_draw_frame));
    }
    function groupOf(index) { return groups.findIndex((group) => group.includes(index)); }

