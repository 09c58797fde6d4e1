    // --- The tracks: one row per level under the picture, on the shown trial's recorded clock,
    // each segment a bar with its label (drawn as text), the chosen one outlined, the cursor at
    // the movie's moment. The chosen segment's samples are ringed in the picture above. The
    // plain page shows them read-only (track_view): no label field, no rings, no keys.
    const kEditingTracks = Boolean(data.annotation);
    const kRow = /*look:track_row_pixels*/;
    const kNameColumn = /*look:track_name_column_pixels*/;
    const kEdgeGrab = /*look:track_edge_grab_pixels*/;
    const kBarColours = [/*look:track_bar_colours*/].map((bytes) => 'rgb(' + bytes + ')');
    const kChosenColour = 'rgb(/*look:track_chosen_colour*/)';
    const kSelectionColour = 'rgba(/*look:track_selection_colour*/,0.35)';
    const kRingWidth = /*look:chosen_sample_ring_width*/;
    const kRingColour = 'rgb(/*look:chosen_sample_ring_colour*/)';
    const mixGrey = (share) => grey(data.background + (data.ink - data.background) * share);
    // The cursor crosses the tracks in the ink, as the movie's band tracks have it: the cursor's
    // orange is the first segment's colour.
    const kCursorColour = grey(data.ink);

    const editor = document.createElement('div');
    editor.id = kEditingTracks ? 'annotator' : 'segment-tracks';
    controls.insertBefore(editor, controls.firstChild);
    const trackBox = document.createElement('div');
    trackBox.id = 'track-box';
    const trackCanvas = document.createElement('canvas');
    trackCanvas.id = 'tracks';
    trackCanvas.setAttribute('aria-label', 'Segment tracks');
    trackBox.appendChild(trackCanvas);
    editor.appendChild(trackBox);
    const trackContext = trackCanvas.getContext('2d');
    let labelField = null, ringCanvas = null, ringContext = null;
    if (kEditingTracks) {
      trackCanvas.tabIndex = 0;
      labelField = document.createElement('input');
      labelField.id = 'segment-label';
      labelField.type = 'text';
      labelField.hidden = true;
      labelField.setAttribute('aria-label', 'Segment label');
      trackBox.appendChild(labelField);
      ringCanvas = document.createElement('canvas');
      ringCanvas.id = 'chosen-samples';
      document.body.appendChild(ringCanvas);
      ringContext = ringCanvas.getContext('2d');
    }

    // What the tracks show: the trial, its level in use, the time span in view.
    const view = { trial: -1, level: '', from: 0, to: 1, fitted: true };
    let chosen = null;        // the chosen segment
    let selection = null;     // {trial, level, first, last}: samples chosen to become a segment
    let preview = null;       // {segment (or null: a new one), start, end} while an edge is dragged

    function shownTrial() {
      const picture = pictureAt(now);
      return picture.group >= 0 ? groups[picture.group][0] : picture.after;
    }
    // Recorded time at the movie's moment, on the shown trial's clock.
    function recordedNow(index) {
      const trial = trials[index];
      const a = annotatedSamples(index);
      if (now >= trial.last_draw_frame) return a.t[a.count - 1];
      return a.start + Math.max(0, (now - trial.draw_start) * pace(index));
    }
    // The movie's moment that shows a trial up to recorded time t.
    function movieTime(index, t) {
      const trial = trials[index];
      const a = annotatedSamples(index);
      if (t >= a.t[a.count - 1]) return trial.last_draw_frame;
      return Math.min(trial.draw_start + Math.max(0, t - a.start) / pace(index), trial.last_draw_frame);
    }
    // The whole trial in view; with a strip, on the strip's own time axis, so that a segment
    // lies under the stretch of the curves it holds.
    function fitView(index) {
      view.fitted = true;
      const a = annotatedSamples(index);
      const own = stripOwnCanvas && stripOf(index);
      if (own) {
        const box = stripCanvas.getBoundingClientRect(), tracksBox = trackCanvas.getBoundingClientRect();
        const column = (pixel) => box.left + pixel * box.width / data.width - tracksBox.left;
        const left = column(strip.left), right = column(strip.right);
        if (left > kNameColumn && right > left + 10 && own.duration > 0) {
          const perSecond = (right - left) / own.duration;
          view.from = a.start - (left - kNameColumn) / perSecond;
          view.to = view.from + (trackWidth() - kNameColumn) / perSecond;
          return;
        }
      }
      const from = a.t[0], to = a.t[a.count - 1];
      const margin = Math.max((to - from) * 0.01, 1e-3);
      view.from = from - margin;
      view.to = to + margin;
    }
    function trackWidth() { return trackCanvas.clientWidth; }
    function timeToX(t) { return kNameColumn + (t - view.from) / (view.to - view.from) * (trackWidth() - kNameColumn); }
    function xToTime(x) { return view.from + (x - kNameColumn) / (trackWidth() - kNameColumn) * (view.to - view.from); }
    function levelAtY(y) { return state.levels[Math.min(Math.max(Math.floor(y / kRow), 0), state.levels.length - 1)]; }

    function sizeTracks() {
      const screenRatio = window.devicePixelRatio || 1;
      const width = Math.max(kNameColumn + 50, trackBox.clientWidth);
      const height = state.levels.length * kRow;
      if (trackCanvas.width !== Math.round(width * screenRatio) || trackCanvas.height !== Math.round(height * screenRatio)) {
        trackCanvas.width = Math.round(width * screenRatio);
        trackCanvas.height = Math.round(height * screenRatio);
        trackCanvas.style.width = width + 'px';
        trackCanvas.style.height = height + 'px';
      }
      trackContext.setTransform(screenRatio, 0, 0, screenRatio, 0, 0);
    }

    function drawTracks() {
      const index = shownTrial();
      if (!state.levels.includes(view.level)) view.level = state.levels[0];
      sizeTracks();
      if (index !== view.trial) {
        view.trial = index;
        view.fitted = true;
        if (selection && selection.trial !== index) selection = null;
      }
      // Until zoomed or moved, the view follows the window's size.
      if (view.fitted) fitView(index);
      const width = trackWidth();
      const c = trackContext;
      c.font = '12px system-ui, sans-serif';
      c.textBaseline = 'middle';
      state.levels.forEach((level, k) => {
        const top = k * kRow;
        c.fillStyle = mixGrey(k % 2 ? 0.06 : 0.03);
        c.fillRect(0, top, width, kRow);
        c.fillStyle = mixGrey(level === view.level ? 0.16 : 0.1);
        c.fillRect(0, top, kNameColumn, kRow);
        c.fillStyle = inkColour;
        c.textAlign = 'left';
        c.font = (level === view.level ? 'bold ' : '') + '12px system-ui, sans-serif';
        c.fillText(level, 4, top + kRow / 2, kNameColumn - 8);
        c.font = '12px system-ui, sans-serif';
        c.save();
        c.beginPath();
        c.rect(kNameColumn, top, width - kNameColumn, kRow);
        c.clip();
        const list = segmentsOf(index, level);
        list.forEach((s, n) => {
          let start = s.start, end = s.end;
          if (preview && preview.segment === s) { start = preview.start; end = preview.end; }
          if (end < view.from || start > view.to) return;
          const x0 = timeToX(start), x1 = Math.max(timeToX(end), x0 + 1);
          // The page's own bars come with the movie's colours; the editor's take the palette in turn.
          c.fillStyle = s.colour ? 'rgb(' + s.colour + ')' : kBarColours[n % kBarColours.length];
          c.fillRect(x0, top + 2, x1 - x0, kRow - 4);
          if (s === chosen) {
            c.strokeStyle = kChosenColour;
            c.lineWidth = 2;
            c.strokeRect(x0 + 1, top + 3, Math.max(x1 - x0 - 2, 1), kRow - 6);
          }
          if (x1 - x0 > 14 && s.label !== '') {
            c.fillStyle = s.label_colour ? 'rgb(' + s.label_colour + ')' : kChosenColour;
            c.fillText(s.label, x0 + 3, top + kRow / 2, x1 - x0 - 6);
          }
        });
        if (preview && preview.segment === null && preview.level === level) {
          c.fillStyle = kSelectionColour;
          c.fillRect(timeToX(preview.start), top + 1, Math.max(timeToX(preview.end) - timeToX(preview.start), 1), kRow - 2);
        }
        if (selection && selection.level === level && selection.trial === index) {
          const a = annotatedSamples(index);
          const x0 = timeToX(a.t[selection.first]), x1 = timeToX(a.t[selection.last]);
          c.fillStyle = kSelectionColour;
          c.fillRect(x0, top + 1, Math.max(x1 - x0, 1), kRow - 2);
        }
        c.restore();
      });
      const x = timeToX(recordedNow(index));
      c.fillStyle = kCursorColour;
      if (x >= kNameColumn) c.fillRect(x - 1, 0, 2, state.levels.length * kRow);
    }

    // Rings around the samples of the chosen segment (or the selection) in the picture.
    let ringsShown = '';
    function drawRings() {
      if (!ringCanvas) return;
      const index = view.trial;
      let span = null;
      if (preview) span = [preview.start, preview.end];
      else if (selection && selection.trial === index) {
        const a = annotatedSamples(index);
        span = [a.t[selection.first], a.t[selection.last]];
      } else if (chosen && trialOfFile(chosen.file) === index) span = [chosen.start, chosen.end];
      const box = canvas.getBoundingClientRect();
      const key = JSON.stringify([index, span, box.left, box.top, box.width, box.height, window.scrollX, window.scrollY]);
      if (key === ringsShown) return;
      ringsShown = key;
      const screenRatio = window.devicePixelRatio || 1;
      ringCanvas.style.left = box.left + window.scrollX + 'px';
      ringCanvas.style.top = box.top + window.scrollY + 'px';
      ringCanvas.style.width = box.width + 'px';
      ringCanvas.style.height = box.height + 'px';
      ringCanvas.width = Math.max(1, Math.round(box.width * screenRatio));
      ringCanvas.height = Math.max(1, Math.round(box.height * screenRatio));
      if (!span || index < 0) return;
      const dots = samples(index);
      const a = annotatedSamples(index);
      const scale = ringCanvas.width / data.width;
      const from = span[0] - a.start - 1e-6, to = span[1] - a.start + 1e-6;
      const c = ringContext;
      c.setTransform(scale, 0, 0, scale, 0, 0);
      c.strokeStyle = kRingColour;
      c.lineWidth = kRingWidth;
      c.beginPath();
      const radius = data.dot_radius * 1.6 + kRingWidth;
      for (let i = 0; i < dots.count; i++) {
        const t = dots.times[i];
        if (t < from || t > to) continue;
        c.moveTo(dots.x[i] + radius, dots.y[i]);
        c.arc(dots.x[i], dots.y[i], radius, 0, 2 * Math.PI);
      }
      c.stroke();
    }

    function refreshEditor() {
      drawTracks();
      drawRings();
    }
