    // --- The segments on the page: the levels' tracks top first, the segments (frozen objects,
    // shared between states) in the file's order, and the other columns they carry. Every edit
    // makes a new state; the states before it are kept to undo.
    const annotation = data.annotation;
    const kUndoDepth = 500;  // edits that can be undone
    const baseName = (path) => path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
    const trialFiles = trials.map((trial) => (trial.annotation ? trial.annotation.file : ''));

    // The trial a segments file's `file` names: its own name, a path ending in it, or its base name.
    function trialOfFile(file) {
      let k = trialFiles.indexOf(file);
      if (k >= 0) return k;
      k = trialFiles.findIndex((own) => own !== '' && (file.endsWith('/' + own) || file.endsWith('\\' + own)));
      if (k >= 0) return k;
      const base = baseName(file);
      return trialFiles.findIndex((own) => own !== '' && baseName(own) === base);
    }

    // Rows by file (the trials' order, then other files by name), level (the tracks' order), start.
    function sortedSegments(segments, levels) {
      const fileRank = (file) => { const k = trialOfFile(file); return k >= 0 ? k : trials.length; };
      const levelRank = (level) => { const k = levels.indexOf(level); return k >= 0 ? k : levels.length; };
      return segments.slice().sort((a, b) =>
        fileRank(a.file) - fileRank(b.file) || (a.file < b.file ? -1 : a.file > b.file ? 1 : 0) ||
        levelRank(a.level) - levelRank(b.level) || (a.level < b.level ? -1 : a.level > b.level ? 1 : 0) ||
        a.start - b.start || a.end - b.end || (a.label < b.label ? -1 : a.label > b.label ? 1 : 0));
    }

    function makeState(levels, segments, columns) {
      const allLevels = levels.slice();
      for (const s of segments) if (!allLevels.includes(s.level)) allLevels.push(s.level);
      if (!allLevels.length) allLevels.push('segment');
      return Object.freeze({ levels: Object.freeze(allLevels), segments: Object.freeze(sortedSegments(segments, allLevels)),
                             columns: Object.freeze(columns.slice()) });
    }

    function segmentOf(fields) {
      return Object.freeze({ file: fields.file, level: fields.level, label: fields.label, start: fields.start,
                             end: fields.end, annotator: fields.annotator || '', cells: fields.cells || {} });
    }

    let state = makeState(annotation.levels, [], []);
    const undone = [], redone = [];
    const stateListeners = [];
    function setState(next) {
      state = next;
      for (const listener of stateListeners) listener();
    }
    // An edit: the new state replaces the current one, which can be restored.
    function edit(next) {
      undone.push(state);
      if (undone.length > kUndoDepth) undone.shift();
      redone.length = 0;
      setState(next);
    }
    function undo() {
      if (!undone.length) return false;
      redone.push(state);
      setState(undone.pop());
      return true;
    }
    function redo() {
      if (!redone.length) return false;
      undone.push(state);
      setState(redone.pop());
      return true;
    }
    function withSegments(segments) { return makeState(state.levels, segments, state.columns); }
    function addSegment(fields) {
      const segment = segmentOf(fields);
      edit(withSegments(state.segments.concat([segment])));
      return segment;
    }
    function replaceSegment(old, fields) {
      const segment = segmentOf(Object.assign({}, old, fields));
      edit(withSegments(state.segments.map((s) => (s === old ? segment : s))));
      return segment;
    }
    function removeSegment(old) { edit(withSegments(state.segments.filter((s) => s !== old))); }
    function renameLevel(from, to) {
      if (to === '' || to === from || state.levels.includes(to)) return false;
      const levels = state.levels.map((level) => (level === from ? to : level));
      const segments = state.segments.map((s) => (s.level === from ? segmentOf(Object.assign({}, s, { level: to })) : s));
      edit(makeState(levels, segments, state.columns));
      return true;
    }
    function addLevel(name) {
      if (name === '' || state.levels.includes(name)) return false;
      edit(makeState(state.levels.concat([name]), state.segments, state.columns));
      return true;
    }
    function moveLevel(level, by) {
      const levels = state.levels.slice();
      const k = levels.indexOf(level);
      const to = k + by;
      if (k < 0 || to < 0 || to >= levels.length) return false;
      levels.splice(k, 1);
      levels.splice(to, 0, level);
      edit(makeState(levels, state.segments, state.columns));
      return true;
    }
    // Loaded segments in place of the page's, or added to them (a segment the page has already
    // is not added twice).
    function loadedState(parsed, merge) {
      if (!merge) return makeState(state.levels, parsed.segments, parsed.columns);
      const columns = state.columns.concat(parsed.columns.filter((name) => !state.columns.includes(name)));
      const key = (s) => JSON.stringify([s.file, s.level, s.label, s.start, s.end]);
      const have = new Set(state.segments.map(key));
      return makeState(state.levels, state.segments.concat(parsed.segments.filter((s) => !have.has(key(s)))), columns);
    }
    // A trial's segments of a level, by start; worked out once per state.
    let byTrialState = null, byTrial = new Map();
    function segmentsOf(trial, level) {
      if (byTrialState !== state) {
        byTrialState = state;
        byTrial = new Map();
        for (const s of state.segments) {
          const key = trialOfFile(s.file) + '\u0000' + s.level;
          if (!byTrial.has(key)) byTrial.set(key, []);
          byTrial.get(key).push(s);
        }
      }
      return byTrial.get(trial + '\u0000' + level) || [];
    }
