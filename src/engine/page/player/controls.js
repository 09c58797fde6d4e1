    // --- Player state and controls.
    let now = 0;        // movie seconds
    let playing = false;
    let speed = 1;
    let lastTick = 0;
    const playButton = document.getElementById('play');
    const speedInput = document.getElementById('speed');
    const speedText = document.getElementById('speed-text');
    const bar = document.getElementById('bar');
    const done = document.getElementById('done');
    const head = document.getElementById('head');
    const timeText = document.getElementById('time');
    const trialText = document.getElementById('trial-number');
    const titleText = document.getElementById('title');
    bar.setAttribute('aria-valuemax', String(duration));

    const marks = document.getElementById('marks');
    // The trials, or compared, their groups: "Trial 3", "Trials 1-4".
    function groupName(g) {
      const group = groups[g];
      return group.length === 1 ? 'Trial ' + (group[0] + 1) : 'Trials ' + (group[0] + 1) + '-' + (group[group.length - 1] + 1);
    }
    for (let g = 0; g < groups.length; g++) {
      const mark = document.createElement('div');
      mark.className = 'mark';
      mark.style.left = (duration > 0 ? groupStart(g) / duration * 100 : 0) + '%';
      mark.title = groupName(g);
      marks.appendChild(mark);
    }

    function clamp(time) { return Math.min(Math.max(time, 0), duration); }
    function show() {
      const picture = pictureAt(now);
      paintFrame(picture);
      const share = duration > 0 ? now / duration * 100 : 100;
      done.style.width = share + '%';
      head.style.left = share + '%';
      bar.setAttribute('aria-valuenow', String(now));
      timeText.textContent = now.toFixed(2) + ' s / ' + duration.toFixed(2) + ' s';
      timeText.dataset.seconds = String(now);
      const name = (trial) => (trial.title !== null ? trial.title : trial.source);
      if (picture.group >= 0 && !comparison) {
        const cell = picture.cells[0];
        const trial = trials[cell.trial];
        trialText.textContent = 'Trial ' + (cell.trial + 1) + ' of ' + trials.length +
            ', sample ' + cell.count + ' of ' + trial.count;
        titleText.textContent = name(trial);
      } else if (picture.group >= 0) {
        trialText.textContent = groupName(picture.group) + ' of ' + trials.length + ', samples ' +
            picture.cells.map((cell) => cell.count + ' of ' + trials[cell.trial].count).join(', ');
        // Overlaid layers have no titles of their own: their names are the legend's.
        titleText.textContent = overlay
            ? comparison.groups[picture.group].legend.map((line) => line.name).join(' | ')
            : picture.cells.map((cell) => name(trials[cell.trial])).join(' | ');
      } else if (!comparison) {
        trialText.textContent = 'Between trials ' + (picture.after + 1) + ' and ' + (picture.after + 2);
        titleText.textContent = '';
      } else {
        trialText.textContent = 'Between ' + groupName(picture.after).toLowerCase() + ' and ' +
            groupName(picture.after + 1).toLowerCase();
        titleText.textContent = '';
      }
      playButton.textContent = playing ? 'Pause' : 'Play';
    }
    function seek(time) { now = clamp(time); show(); }
    function tick(stamp) {
      if (!playing) return;
      now = clamp(now + (stamp - lastTick) / 1000 * speed);
      lastTick = stamp;
      if (now >= duration) playing = false;
      show();
      if (playing) requestAnimationFrame(tick);
    }
    function play() {
      if (playing) return;
      if (now >= duration) now = 0;
      playing = true;
      lastTick = performance.now();
      requestAnimationFrame(tick);
      show();
    }
    function pause() { playing = false; show(); }
    function setSpeed(exponent) {
      const value = Math.min(Math.max(exponent, -1), 1);
      speedInput.value = String(value);
      speed = Math.pow(10, value);
      speedText.textContent = (speed < 1 ? speed.toFixed(2) : speed.toFixed(1)) + 'x';
    }

    // One sample forward: the next moment a trial of the group shows one more dot.
    function stepForward() {
      pause();
      const picture = pictureAt(now);
      const nextDot = (cells) => cells.filter((cell) => cell.count < samples(cell.trial).count)
          .map((cell) => Math.max(appearance(cell.trial, cell.count), trials[cell.trial].draw_start));
      const next = nextDot(picture.cells);
      if (next.length) return seek(Math.min(...next));
      const g = picture.group >= 0 ? picture.group + 1 : picture.after + 1;
      if (g >= groups.length) return seek(duration);
      seek(Math.min(...nextDot(groups[g].map((index) => ({ trial: index, count: 0 })))));
    }
    // One sample back: the moment before the last one at which a trial of the group gained a dot.
    function stepBack() {
      pause();
      const picture = pictureAt(now);
      if (picture.group < 0) return seek(finishTime(picture.after));
      const shown = picture.cells.filter((cell) => cell.count >= 1);
      const current = Math.max(-Infinity, ...shown.map((cell) => appearance(cell.trial, cell.count - 1)));
      let before = -Infinity;
      for (const cell of shown) {
        for (let j = cell.count - 2; j >= 0; j--) {
          const time = appearance(cell.trial, j);
          if (time < current - kSlack) { before = Math.max(before, time); break; }
        }
      }
      if (before > -Infinity) return seek(before);
      const g = picture.group;
      if (now > groupStart(g) + kSlack) return seek(groupStart(g));
      if (g > 0) return seek(finishTime(g - 1));
      seek(0);
    }
    function previousTrial() {
      const picture = pictureAt(now);
      const g = picture.group >= 0 ? picture.group : picture.after + 1;
      // Within its first quarter second a trial's start counts as the start: go one further.
      if (now > groupStart(g) + 0.25 || g === 0) return seek(groupStart(g));
      seek(groupStart(g - 1));
    }
    function nextTrial() {
      const picture = pictureAt(now);
      const g = picture.group >= 0 ? picture.group : picture.after;
      if (g + 1 < groups.length) seek(groupStart(g + 1)); else seek(duration);
    }

    playButton.addEventListener('click', () => (playing ? pause() : play()));
    document.getElementById('step-back').addEventListener('click', stepBack);
    document.getElementById('step-forward').addEventListener('click', stepForward);
    document.getElementById('previous-trial').addEventListener('click', previousTrial);
    document.getElementById('next-trial').addEventListener('click', nextTrial);
    speedInput.addEventListener('input', () => setSpeed(Number(speedInput.value)));

    function scrubTo(event) {
      const box = bar.getBoundingClientRect();
      seek((event.clientX - box.left) / box.width * duration);
    }
    bar.addEventListener('pointerdown', (event) => {
      bar.setPointerCapture(event.pointerId);
      scrubTo(event);
    });
    bar.addEventListener('pointermove', (event) => {
      if (bar.hasPointerCapture(event.pointerId)) scrubTo(event);
    });

    // Clicking or dragging on a strip goes to that moment of the trial it shows; side by side,
    // the cell's strip pressed first keeps the drag.
    let stripPointer = null, stripTrial = -1;
    function stripPressed(event) {
      const target = stripOwnCanvas ? stripCanvas : canvas;
      const box = target.getBoundingClientRect();
      const x = (event.clientX - box.left) / box.width * data.width;
      const y = (event.clientY - box.top) / box.height * (stripOwnCanvas ? strip.rows : data.height);
      const picture = pictureAt(now);
      for (const cell of picture.cells) {
        const place = trials[cell.trial].cell;
        const left = place ? place.left : 0, top = place ? place.top + cellHeight : 0;
        if (stripOwnCanvas || (x >= left && x < left + cellWidth && y >= top && y < top + strip.rows)) {
          return { trial: cell.trial, column: x - left };
        }
      }
      return null;
    }
    function seekOnStrip(press) {
      if (press === null || !stripOf(press.trial)) return;
      const trial = trials[press.trial];
      const share = Math.min(Math.max((press.column - strip.left) / (strip.right - strip.left), 0), 1);
      const time = trial.draw_start + share * stripOf(press.trial).duration / pace(press.trial);
      seek(share >= 1 ? trial.last_draw_frame : Math.min(time, trial.last_draw_frame));
    }
    if (strip) {
      const target = stripOwnCanvas ? stripCanvas : canvas;
      target.addEventListener('pointerdown', (event) => {
        const press = stripPressed(event);
        if (press === null) return;
        stripPointer = event.pointerId;
        stripTrial = press.trial;
        try { target.setPointerCapture(event.pointerId); } catch (ignored) { /* not a live pointer */ }
        seekOnStrip(press);
      });
      target.addEventListener('pointermove', (event) => {
        if (event.pointerId !== stripPointer) return;
        const press = stripPressed(event);
        // Dragged beyond its cell, the strip still follows the pointer along its time axis.
        const place = trials[stripTrial].cell;
        const box = target.getBoundingClientRect();
        const x = (event.clientX - box.left) / box.width * data.width;
        seekOnStrip(press && press.trial === stripTrial ? press : { trial: stripTrial, column: x - (place && !stripOwnCanvas ? place.left : 0) });
      });
      for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) {
        target.addEventListener(name, (event) => {
          if (event.pointerId === stripPointer) stripPointer = null;
        });
      }
    }

    document.addEventListener('keydown', (event) => {
      if (event.altKey || event.ctrlKey || event.metaKey) return;
      const onSpeed = event.target === speedInput;
      const actions = {
        ' ': () => (playing ? pause() : play()),
        'ArrowLeft': () => (event.shiftKey ? previousTrial() : stepBack()),
        'ArrowRight': () => (event.shiftKey ? nextTrial() : stepForward()),
        'ArrowUp': () => setSpeed(Number(speedInput.value) + 0.1),
        'ArrowDown': () => setSpeed(Number(speedInput.value) - 0.1),
        'PageUp': previousTrial,
        'PageDown': nextTrial,
        'Home': () => seek(0),
        'End': () => seek(duration),
      };
      const action = actions[event.key];
      if (!action || (onSpeed && event.key !== ' ')) return;
      event.preventDefault();
      action();
    });

    // Space on a focused button would press it as well when released.
    document.addEventListener('keyup', (event) => {
      if (event.key === ' ' && event.target !== speedInput) event.preventDefault();
    });

