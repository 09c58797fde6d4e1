    // --- The editor's controls: the levels, Save and Open, the annotator's name, the label
    // field on the track, the keys and the pointer on the tracks, and window.vovirido for
    // scripts. Labels and names are shown as text only.
    const style = document.createElement('style');
    style.textContent =
        '#track-box { position: relative; margin: 4px 0; }\n' +
        '#tracks { display: block; cursor: crosshair; touch-action: none; }\n' +
        '#tracks:focus { outline: 2px solid #58a; }\n' +
        '#segment-label, #level-name { position: absolute; font: inherit; box-sizing: border-box; padding: 0 3px; }\n' +
        '#chosen-samples { position: absolute; pointer-events: none; }\n' +
        '#annotation-message { color: #a00; }\n' +
        '#unsaved { font-weight: bold; }\n' +
        '#annotator-name { width: 8em; }\n' +
        '#load-choice[hidden] { display: none; }\n';
    document.head.appendChild(style);

    function button(id, text, title) {
      const b = document.createElement('button');
      b.id = id;
      b.type = 'button';
      b.textContent = text;
      b.title = title;
      return b;
    }
    const tools = document.createElement('div');
    tools.className = 'row';
    const addLevelButton = button('add-level', '+ Level', 'Add a level under the others');
    const renameLevelButton = button('rename-level', 'Rename level', 'Rename the level in use (or double-click its name)');
    const levelUpButton = button('level-up', 'Level \u2191', 'Move the level in use up');
    const levelDownButton = button('level-down', 'Level \u2193', 'Move the level in use down');
    const saveButton = button('save-segments', 'Save segments', 'Download the segments file (Ctrl+S)');
    const openButton = button('open-segments', 'Open segments', 'Load a segments file (or drop one on the page)');
    const nameLabel = document.createElement('label');
    nameLabel.textContent = 'Annotator ';
    const nameField = document.createElement('input');
    nameField.id = 'annotator-name';
    nameField.type = 'text';
    nameLabel.appendChild(nameField);
    const unsavedText = document.createElement('span');
    unsavedText.id = 'unsaved';
    const messageText = document.createElement('span');
    messageText.id = 'annotation-message';
    const fileInput = document.createElement('input');
    fileInput.type = 'file';
    fileInput.accept = '.csv,text/csv';
    fileInput.hidden = true;
    tools.append(addLevelButton, renameLevelButton, levelUpButton, levelDownButton, saveButton, openButton, nameLabel,
                 unsavedText, messageText, fileInput);
    const choice = document.createElement('div');
    choice.className = 'row';
    choice.id = 'load-choice';
    choice.hidden = true;
    const choiceText = document.createElement('span');
    const replaceButton = button('load-replace', 'Replace', 'Put the file\'s segments in place of the page\'s');
    const mergeButton = button('load-merge', 'Merge', 'Add the file\'s segments to the page\'s');
    const cancelButton = button('load-cancel', 'Cancel', 'Keep the page\'s segments as they are');
    choice.append(choiceText, replaceButton, mergeButton, cancelButton);
    const levelField = document.createElement('input');
    levelField.id = 'level-name';
    levelField.type = 'text';
    levelField.hidden = true;
    levelField.setAttribute('aria-label', 'Level name');
    trackBox.appendChild(levelField);
    editor.append(tools, choice);

    function say(message) { messageText.textContent = message; }
    trackCanvas.title = 'Drag: a new segment (Shift: to the pen lifts and cuts); drag an edge to move it; ' +
        'click a bar to play it; click the ink to select its run. N: next free pen-down run, Shift+N: one more, Enter: make it a segment; ' +
        'F2 or double-click: rename; Delete; [ ]: previous, next segment; L: loop; Alt+Up, Alt+Down: the level above, ' +
        'below; wheel: zoom, F: whole trial; ' +
        'Ctrl+Z, Ctrl+Shift+Z: undo, redo; Ctrl+S: save';

    // --- Choosing and making segments.
    function levelSegments() { return segmentsOf(view.trial, view.level); }
    function choose(segment) {
      chosen = segment;
      selection = null;
      refreshEditor();
    }
    function chooseNext(by) {
      const list = levelSegments();
      if (!list.length) return;
      let k;
      if (chosen && list.includes(chosen)) {
        k = Math.min(Math.max(list.indexOf(chosen) + by, 0), list.length - 1);
      } else {
        const t = recordedNow(view.trial);
        // Nothing chosen: the first after the cursor (or before it), else round to the other end.
        k = by > 0 ? list.findIndex((s) => s.start > t) : list.map((s) => s.end < t).lastIndexOf(true);
        if (k < 0) k = by > 0 ? 0 : list.length - 1;
      }
      showInView(list[k].start, list[k].end);
      choose(list[k]);
    }
    function showInView(start, end) {
      if (start >= view.from && end <= view.to) return;
      view.fitted = false;
      const span = view.to - view.from;
      view.from = (start + end) / 2 - span / 2;
      view.to = view.from + span;
    }
    // N: the next pen-down run no segment of the level touches; Shift+N: the selection grows by it.
    function selectNextRun(extend) {
      pause();
      const a = annotatedSamples(view.trial);
      const after = selection ? selection.last : chosen && trialOfFile(chosen.file) === view.trial
          ? samplesHeld(a, chosen.start, chosen.end)[1] : -1;
      const run = nextFreeRun(view.trial, view.level, after);
      if (!run) return say('No pen-down run after this one is free at level ' + view.level + '.');
      say('');
      if (extend && selection) selection = { trial: view.trial, level: view.level, first: selection.first, last: run[1] };
      else selection = { trial: view.trial, level: view.level, first: run[0], last: run[1] };
      chosen = null;
      showInView(a.t[selection.first], a.t[selection.last]);
      refreshEditor();
    }
    let labelOf = null;  // the segment whose label the field edits; `amend`: it is new
    function makeSegment(start, end, level) {
      const a = annotatedSamples(view.trial);
      const segment = addSegment({ file: a.file, level: level, label: '', start: start, end: end, annotator: annotatorName });
      selection = null;
      chosen = segment;
      editLabel(segment, true);
    }
    function selectionToSegment() {
      const a = annotatedSamples(selection.trial);
      makeSegment(a.t[selection.first], a.t[selection.last], selection.level);
    }
    function editLabel(segment, isNew) {
      labelOf = { segment: segment, isNew: isNew };
      const row = state.levels.indexOf(segment.level);
      const x0 = Math.max(timeToX(segment.start), kNameColumn);
      labelField.style.left = Math.min(x0, trackWidth() - 140) + 'px';
      labelField.style.top = row * kRow + 'px';
      labelField.style.height = kRow + 'px';
      labelField.style.width = Math.max(140, timeToX(segment.end) - x0) + 'px';
      labelField.value = segment.label;
      labelField.hidden = false;
      refreshEditor();
      labelField.focus();
      labelField.select();
    }
    function closeLabel(keep) {
      if (!labelOf) return;
      const { segment, isNew } = labelOf;
      labelOf = null;
      labelField.hidden = true;
      const label = labelField.value;
      if (keep && label !== segment.label && state.segments.includes(segment)) {
        const renamed = segmentOf(Object.assign({}, segment, { label: label, annotator: annotatorName || segment.annotator }));
        const next = withSegments(state.segments.map((s) => (s === segment ? renamed : s)));
        // A new segment and its first label are one edit.
        if (isNew) setState(next); else edit(next);
        chosen = renamed;
      }
      trackCanvas.focus();
      refreshEditor();
    }
    labelField.addEventListener('keydown', (event) => {
      event.stopPropagation();
      if (event.key === 'Enter') { event.preventDefault(); closeLabel(true); }
      if (event.key === 'Escape') { event.preventDefault(); closeLabel(false); }
    });
    labelField.addEventListener('blur', () => closeLabel(true));
    function removeChosen() {
      if (!chosen || !state.segments.includes(chosen)) return;
      const list = levelSegments();
      const k = list.indexOf(chosen);
      removeSegment(chosen);
      const rest = levelSegments();
      chosen = rest.length ? rest[Math.min(Math.max(k, 0), rest.length - 1)] : null;
      refreshEditor();
    }

    // --- Levels: added, renamed and moved on the page.
    let levelOf = null;
    function editLevel(level) {
      levelOf = level;
      const row = state.levels.indexOf(level);
      levelField.style.left = '0px';
      levelField.style.top = row * kRow + 'px';
      levelField.style.height = kRow + 'px';
      levelField.style.width = kNameColumn + 'px';
      levelField.value = level;
      levelField.hidden = false;
      levelField.focus();
      levelField.select();
    }
    function closeLevel(keep) {
      if (levelOf === null) return;
      const level = levelOf;
      levelOf = null;
      levelField.hidden = true;
      const name = levelField.value.trim();
      if (keep && name !== level) {
        if (renameLevel(level, name)) view.level = name;
        else say(name === '' ? 'A level needs a name.' : 'There is a level ' + name + ' already.');
      }
      trackCanvas.focus();
      refreshEditor();
    }
    levelField.addEventListener('keydown', (event) => {
      event.stopPropagation();
      if (event.key === 'Enter') { event.preventDefault(); closeLevel(true); }
      if (event.key === 'Escape') { event.preventDefault(); closeLevel(false); }
    });
    levelField.addEventListener('blur', () => closeLevel(true));
    addLevelButton.addEventListener('click', () => {
      let n = state.levels.length + 1;
      while (state.levels.includes('level ' + n)) n++;
      addLevel('level ' + n);
      view.level = 'level ' + n;
      refreshEditor();
      editLevel(view.level);
    });
    renameLevelButton.addEventListener('click', () => editLevel(view.level));
    levelUpButton.addEventListener('click', () => { moveLevel(view.level, -1); refreshEditor(); });
    levelDownButton.addEventListener('click', () => { moveLevel(view.level, 1); refreshEditor(); });

    // --- Playing a segment: a pressed bar plays it, L loops it.
    let span = null;  // {start, end, loop} in movie seconds
    function playSegment(segment, loop) {
      const index = trialOfFile(segment.file);
      if (index < 0) return;
      const start = movieTime(index, segment.start);
      seek(start);
      span = { start: start, end: movieTime(index, segment.end), loop: loop };
      play();
    }
    function followSpan() {
      if (!span) return;
      if (!playing) { span = null; return; }
      if (now < span.end - 1e-9) return;
      if (span.loop) {
        now = span.start;
        lastTick = performance.now();
      } else {
        const end = span.end;
        span = null;
        now = end;
        pause();
      }
    }
    // The editor follows every moment the player shows.
    const showPicture = show;
    show = function () {
      showPicture();
      followSpan();
      refreshEditor();
    };

    // --- The pointer on the tracks: a drag on a free stretch makes a segment, on a bar's edge
    // moves the edge; edges snap to samples, with Shift to the automatic cuts. A click on a
    // bar chooses and plays it, elsewhere goes to that moment.
    let drag = null;
    function trackPlace(event) {
      const box = trackCanvas.getBoundingClientRect();
      return { x: event.clientX - box.left, y: event.clientY - box.top };
    }
    function barAt(level, x) {
      const list = segmentsOf(view.trial, level);
      let best = null;
      for (const s of list) {
        const x0 = timeToX(s.start), x1 = timeToX(s.end);
        if (x < x0 - kEdgeGrab || x > x1 + kEdgeGrab) continue;
        const edge = Math.abs(x - x0) <= kEdgeGrab ? 'start' : Math.abs(x - x1) <= kEdgeGrab ? 'end' : null;
        if (!best || edge) best = { segment: s, edge: edge };
      }
      return best;
    }
    function spanOf(startTime, endTime, toCut) {
      const a = annotatedSamples(view.trial);
      const low = Math.min(startTime, endTime), high = Math.max(startTime, endTime);
      const first = snapEdge(a, low, 'start', toCut);
      const last = Math.max(snapEdge(a, high, 'end', toCut), first);
      return { start: a.t[first], end: a.t[last] };
    }
    trackCanvas.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      const place = trackPlace(event);
      const level = levelAtY(place.y);
      view.level = level;
      trackCanvas.focus();
      try { trackCanvas.setPointerCapture(event.pointerId); } catch (ignored) { /* not a live pointer */ }
      if (place.x < kNameColumn) { refreshEditor(); return; }
      pause();
      const bar = barAt(level, place.x);
      const time = xToTime(place.x);
      if (bar && bar.edge) {
        drag = { kind: 'edge', segment: bar.segment, edge: bar.edge, x: place.x, moved: false };
        chosen = bar.segment;
      } else if (bar) {
        drag = { kind: 'bar', segment: bar.segment, x: place.x, moved: false };
        chosen = bar.segment;
      } else {
        drag = { kind: 'new', level: level, anchor: time, x: place.x, moved: false };
      }
      selection = null;
      refreshEditor();
    });
    trackCanvas.addEventListener('pointermove', (event) => {
      if (!drag) return;
      const place = trackPlace(event);
      if (Math.abs(place.x - drag.x) > 2) drag.moved = true;
      if (!drag.moved) return;
      const time = xToTime(place.x);
      if (drag.kind === 'edge') {
        const s = drag.segment;
        const moved = drag.edge === 'start' ? spanOf(time, s.end, event.shiftKey) : spanOf(s.start, time, event.shiftKey);
        // An edge keeps its own side: the other edge stays where it is.
        const a = annotatedSamples(view.trial);
        if (drag.edge === 'start') preview = { segment: s, start: Math.min(moved.start, s.end), end: s.end };
        else preview = { segment: s, start: s.start, end: Math.max(a.t[snapEdge(a, time, 'end', event.shiftKey)], s.start) };
      } else if (drag.kind === 'new') {
        const made = spanOf(drag.anchor, time, event.shiftKey);
        preview = { segment: null, level: drag.level, start: made.start, end: made.end };
      }
      refreshEditor();
    });
    function endDrag(event, cancelled) {
      if (!drag) return;
      const done = drag;
      const shown = preview;
      drag = null;
      preview = null;
      if (cancelled) return refreshEditor();
      if (done.kind === 'edge' && shown && (shown.start !== done.segment.start || shown.end !== done.segment.end)) {
        chosen = replaceSegment(done.segment, { start: shown.start, end: shown.end, annotator: annotatorName || done.segment.annotator });
      } else if (done.kind === 'new' && shown) {
        makeSegment(shown.start, shown.end, shown.level);
        return;
      } else if (done.kind === 'bar' && !done.moved) {
        playSegment(done.segment, false);
      } else if (done.kind === 'new' && !done.moved) {
        chosen = null;
        seek(movieTime(view.trial, done.anchor));
      }
      refreshEditor();
    }
    trackCanvas.addEventListener('pointerup', (event) => endDrag(event, false));
    trackCanvas.addEventListener('pointercancel', (event) => endDrag(event, true));
    trackCanvas.addEventListener('dblclick', (event) => {
      const place = trackPlace(event);
      const level = levelAtY(place.y);
      if (place.x < kNameColumn) return editLevel(level);
      const bar = barAt(level, place.x);
      if (bar) { pause(); editLabel(bar.segment, false); }
    });
    // The wheel zooms the tracks around the pointer; with Shift it moves them along.
    trackCanvas.addEventListener('wheel', (event) => {
      event.preventDefault();
      view.fitted = false;
      const place = trackPlace(event);
      const shown = view.to - view.from;
      const delta = event.deltaY || event.deltaX;
      if (event.shiftKey) {
        const by = shown * Math.sign(delta) * 0.1;
        view.from += by;
        view.to += by;
      } else {
        const at = xToTime(Math.max(place.x, kNameColumn));
        const factor = Math.pow(1.2, Math.sign(delta));
        view.from = at - (at - view.from) * factor;
        view.to = at + (view.to - at) * factor;
      }
      refreshEditor();
    }, { passive: false });

    // A click on the ink in the picture selects the pen-down run of the nearest drawn sample.
    canvas.addEventListener('click', (event) => {
      const index = view.trial;
      if (index < 0) return;
      const box = canvas.getBoundingClientRect();
      const x = (event.clientX - box.left) / box.width * data.width, y = (event.clientY - box.top) / box.height * data.height;
      const dots = samples(index), shown = pictureAt(now).cells.find((cell) => cell.trial === index);
      const reach = Math.max(4 * data.dot_radius, 4);
      let best = -1, nearest = reach * reach;
      for (let i = 0; i < (shown ? shown.count : 0); i++) {
        const d = (dots.x[i] - x) ** 2 + (dots.y[i] - y) ** 2;
        if (d < nearest && (!dots.pen || dots.pen[i])) { nearest = d; best = i; }
      }
      if (best < 0) return;
      const a = annotatedSamples(index);
      const k = nearestSample(a, a.start + dots.times[best]);
      const run = a.runs.find(([first, last]) => first <= k && k <= last);
      if (!run) return;
      pause();
      selection = { trial: index, level: view.level, first: run[0], last: run[1] };
      chosen = null;
      say('');
      refreshEditor();
    });

    // --- Keys. The player keeps its own; fields of the editor keep theirs.
    document.addEventListener('keydown', (event) => {
      const command = event.ctrlKey || event.metaKey;
      const key = event.key;
      let action = null;
      if (event.altKey && !command && (key === 'ArrowUp' || key === 'ArrowDown')) {
        // Alt+Up, Alt+Down: the level above or below is the one in use.
        const k = state.levels.indexOf(view.level) + (key === 'ArrowUp' ? -1 : 1);
        action = () => { view.level = state.levels[Math.min(Math.max(k, 0), state.levels.length - 1)]; selection = null; };
      } else if (command && !event.altKey) {
        const lower = key.toLowerCase();
        if (lower === 'z') action = () => (event.shiftKey ? redo() : undo());
        else if (lower === 'y') action = redo;
        else if (lower === 's') action = saveSegments;
      } else if (!event.altKey) {
        const actions = {
          'n': () => selectNextRun(false),
          'N': () => selectNextRun(event.shiftKey),
          'Enter': () => (selection ? selectionToSegment() : chosen ? editLabel(chosen, false) : null),
          'F2': () => (chosen ? editLabel(chosen, false) : null),
          'Delete': removeChosen,
          'Backspace': removeChosen,
          '[': () => chooseNext(-1),
          ']': () => chooseNext(1),
          'l': () => (span && span.loop ? pause() : chosen ? playSegment(chosen, true) : null),
          'L': () => (span && span.loop ? pause() : chosen ? playSegment(chosen, true) : null),
          'Escape': () => { selection = null; chosen = null; refreshEditor(); },
          'f': () => fitView(view.trial),
        };
        action = actions[key] || null;
      }
      if (!action || event.target === nameField) return;
      event.preventDefault();
      action();
      refreshEditor();
    });
    nameField.addEventListener('keydown', (event) => event.stopPropagation());
    nameField.addEventListener('input', () => { annotatorName = nameField.value; store(); });

    // --- Loading a segments file: refused whole when it does not read, else in place of the
    // page's segments or added to them, as the user chooses.
    function load(text, source, merge) {
      const parsed = parseSegments(text, source);
      edit(loadedState(parsed, merge));
      chosen = null;
      selection = null;
      savedCsv = merge ? savedCsv : segmentsCsv();
      store();
      refreshEditor();
    }
    let pending = null;
    function offerFile(text, source) {
      let parsed;
      try {
        parsed = parseSegments(text, source);
      } catch (failure) {
        if (!(failure instanceof SegmentsFileError)) throw failure;
        return say('Not opened: ' + failure.message);
      }
      say('');
      if (!state.segments.length) return load(text, source, false);
      pending = { text: text, source: source };
      choiceText.textContent = source + ' has ' + parsed.segments.length + ' segments; the page has ' +
          state.segments.length + '.';
      choice.hidden = false;
    }
    function answer(merge) {
      choice.hidden = true;
      if (pending && merge !== null) load(pending.text, pending.source, merge);
      pending = null;
    }
    replaceButton.addEventListener('click', () => answer(false));
    mergeButton.addEventListener('click', () => answer(true));
    cancelButton.addEventListener('click', () => answer(null));
    function readFile(file) {
      const reader = new FileReader();
      reader.onload = () => offerFile(String(reader.result), file.name);
      reader.onerror = () => say('Not opened: ' + file.name + ' cannot be read.');
      reader.readAsText(file);
    }
    openButton.addEventListener('click', () => fileInput.click());
    fileInput.addEventListener('change', () => {
      if (fileInput.files.length) readFile(fileInput.files[0]);
      fileInput.value = '';
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      const files = event.dataTransfer ? event.dataTransfer.files : [];
      if (files.length) readFile(files[0]);
    });
    saveButton.addEventListener('click', saveSegments);

    stateListeners.push(() => {
      if (chosen && !state.segments.includes(chosen)) chosen = null;
      store();
    });
    storageListeners.push(() => {
      const open = unsaved();
      unsavedText.textContent = open ? '\u25cf unsaved edits' : '';
      document.title = (open ? '* ' : '') + document.title.replace(/^\* /, '');
    });

    // --- For scripts and tests.
    window.vovirido = {
      segments: () => state.segments.map((s) => ({ file: s.file, level: s.level, label: s.label, start: s.start, end: s.end })),
      levels: () => state.levels.slice(),
      segmentsCsv: segmentsCsv,
      // Throws an Error naming the line and the column when the text does not read; the
      // page's segments are then as they were.
      loadSegments: (text, options) => load(String(text), 'the segments file', Boolean(options && options.merge)),
      save: saveSegments,
      unsaved: unsaved,
      // Where a time of the shown trial lies on a level's track, in the window's pixels.
      trackPoint: (level, time) => {
        const box = trackCanvas.getBoundingClientRect();
        return { x: box.left + timeToX(time), y: box.top + (state.levels.indexOf(level) + 0.5) * kRow };
      },
      // The shown trial's samples: their recorded times and pen states (1 on the surface).
      samples: () => {
        const a = annotatedSamples(shownTrial());
        return { file: a.file, t: Array.from(a.t), pen: Array.from(a.pen) };
      },
    };

    // The page opens with the segments kept for it, else with those it was made with; and on
    // the first trial's finished picture, paused, unless its address names a moment.
    {
      const kept = stored();
      const source = annotation.segments_name || 'the page\'s segments';
      if (kept) {
        const parsed = parseSegments(kept.csv, 'the kept segments');
        setState(makeState(kept.levels, parsed.segments, parsed.columns));
        savedCsv = kept.saved;
        annotatorName = kept.annotator || '';
        if (unsaved()) say('Unsaved edits of this page were kept and are shown.');
      } else if (annotation.segments_csv) {
        const parsed = parseSegments(annotation.segments_csv, source);
        setState(makeState(state.levels, parsed.segments, parsed.columns));
        savedCsv = segmentsCsv();
      } else {
        savedCsv = segmentsCsv();
      }
      nameField.value = annotatorName;
      store();
      const elsewhere = state.segments.filter((s) => trialOfFile(s.file) < 0).length;
      if (elsewhere) say(elsewhere + ' segments name no trial of this page: they are kept and saved, not shown.');
      if (!location.hash) history.replaceState(null, '', '#trial=1');
    }
