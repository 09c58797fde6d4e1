    // --- The segments' tracks read-only (--segments, --show-level): each trial's bars as the
    // page was made with them, per level, the shown level's name in bold, in step with the
    // time bar and the cursor. Labels are drawn as text.
    const trackStyle = document.createElement('style');
    trackStyle.textContent = '#track-box { position: relative; margin: 4px 0; }\n#tracks { display: block; }\n';
    document.head.appendChild(trackStyle);
    const state = { levels: data.tracks.levels.length ? data.tracks.levels.slice() : ['segment'] };
    view.level = state.levels[Math.min(data.tracks.shown, state.levels.length - 1)];
    trackCanvas.title = 'Segments of each level; the ink shows level ' + view.level;

    function segmentsOf(index, level) {
      const own = trials[index] && trials[index].tracks;
      return (own && own.levels[state.levels.indexOf(level)]) || [];
    }
    // The shown trial's span on its recorded clock, from its first dot to its last.
    const trackSpans = [];
    function annotatedSamples(index) {
      if (trackSpans[index]) return trackSpans[index];
      const dots = samples(index);
      const start = trials[index].tracks ? trials[index].tracks.start : 0;
      const first = dots.count ? dots.times[0] : 0, last = dots.count ? dots.times[dots.count - 1] : 0;
      trackSpans[index] = { count: 2, t: [start + first, start + last], start: start };
      return trackSpans[index];
    }

    const showWithoutTracks = show;
    show = function () {
      showWithoutTracks();
      drawTracks();
    };

    // For scripts and tests: where a time of the shown trial lies on a level's track, in the
    // window's pixels.
    window.vovirido = {
      levels: () => state.levels.slice(),
      trackPoint: (level, time) => {
        const box = trackCanvas.getBoundingClientRect();
        return { x: box.left + timeToX(time), y: box.top + (state.levels.indexOf(level) + 0.5) * kRow };
      },
    };
