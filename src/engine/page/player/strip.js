    // --- The kinematics strip, as the movie's: each trial's strip painted once unwritten
    // (faint) and once written (solid); a picture shows the solid one up to the cursor.
    const stripTrials = new Array(trials.length);
    function stripOf(index) {
      const marks = trials[index].strip;
      if (!marks) return null;
      if (stripTrials[index]) return stripTrials[index];
      const spans = (list) => ({ count: list.count, from: numbers(list.from, list.count), to: numbers(list.to, list.count) });
      stripTrials[index] = {
        duration: marks.duration,
        air: spans(marks.air),
        pauses: spans(marks.pauses),
        cuts: numbers(marks.cuts.t, marks.cuts.count),
        axis: marks.axis,
        curves: marks.curves.map((curve) => ({
          count: curve.count, t: numbers(curve.t, curve.count), v: numbers(curve.v, curve.count), start: bytesOf(curve.start.data),
        })),
      };
      return stripTrials[index];
    }
    const rgb = (c) => 'rgb(' + c[0] + ',' + c[1] + ',' + c[2] + ')';
    function stripText(c, text, x, baseline, align) {
      c.fillText(text, x - align * c.measureText(text).width, baseline);
    }
    function paintStripLayer(surface, index, solid) {
      const layer = document.createElement('canvas');
      layer.width = surface.stripWidth;
      layer.height = surface.stripHeight;
      const c = layer.getContext('2d');
      c.setTransform(ratio, 0, 0, ratio, 0, 0);
      const colours = strip.colours;
      const marks = stripOf(index);
      const left = strip.left, right = strip.right, rows = strip.panel_rows, d = marks.duration;
      const column = (t) => (d > 0 ? left + Math.min(Math.max(t / d, 0), 1) * (right - left) : left);
      c.fillStyle = grey(colours.background);
      c.fillRect(0, 0, cellWidth, strip.rows);
      c.font = strip.font_size + 'px sans-serif';
      c.textAlign = 'left';
      c.textBaseline = 'alphabetic';
      strip.panels.forEach((panel, k) => {
        const top = k * rows, bottom = top + rows;
        const curveTop = top + strip.padding, curveBottom = bottom - strip.padding;
        c.save();
        c.beginPath();
        c.rect(left, top, right - left, rows);
        c.clip();
        // In-air time shaded, the axis at the panel's foot.
        c.fillStyle = grey(colours.shade);
        for (let i = 0; i < marks.air.count; i++) {
          const x0 = Math.round(column(marks.air.from[i])), x1 = Math.round(column(marks.air.to[i]));
          if (x1 > x0) c.fillRect(x0, top, x1 - x0, rows);
        }
        c.fillStyle = grey(colours.axis);
        c.fillRect(left, bottom - 1, right - left, 1);
        const curve = marks.curves[k];
        c.strokeStyle = grey(solid ? colours.ink : colours.faint);
        c.lineWidth = /*look:strip_curve_width*/;
        c.lineJoin = 'round';
        c.beginPath();
        for (let i = 0; i < curve.count; i++) {
          const x = column(curve.t[i]), y = curveBottom - curve.v[i] * (curveBottom - curveTop);
          if (curve.start[i]) c.moveTo(x, y); else c.lineTo(x, y);
        }
        c.stroke();
        // Stroke cuts as ticks from the top, pauses as bars on the axis.
        c.fillStyle = grey(colours.ink);
        for (const t of marks.cuts) c.fillRect(Math.floor(column(t)), top, 1, 4);
        c.fillStyle = rgb(strip.pause);
        for (let i = 0; i < marks.pauses.count; i++) {
          const x0 = Math.floor(column(marks.pauses.from[i])), x1 = Math.ceil(column(marks.pauses.to[i]));
          c.fillRect(x0, bottom - 3, Math.max(1, x1 - x0), 3);
        }
        c.restore();
        // Name, unit and range left of the axis.
        const textLeft = left - strip.label_columns + 2;
        c.fillStyle = grey(colours.ink);
        stripText(c, panel.name, textLeft, top + rows / 2 + 2, 0);
        c.fillStyle = grey(colours.axis);
        if (panel.unit !== null) stripText(c, panel.unit, textLeft, top + rows / 2 + 10, 0);
        stripText(c, panel.high, left - 3, curveTop + 5, 1);
        stripText(c, panel.low, left - 3, curveBottom, 1);
      });
      // The seconds under the last panel.
      const axisTop = strip.panels.length * rows;
      c.fillStyle = grey(colours.axis);
      for (const label of marks.axis) {
        const x = d > 0 ? left + label.t / d * (right - left) : left;
        c.fillRect(Math.min(Math.floor(x), right - 1), axisTop, 1, 3);
        stripText(c, label.text, x, axisTop + 11, label.align);
      }
      return layer;
    }
    // The share of the trial's time axis the cursor has reached; null for an empty strip.
    function stripShare(picture) {
      if (picture.trial < 0 || !stripOf(picture.trial)) return null;
      const trial = trials[picture.trial];
      const d = stripOf(picture.trial).duration;
      if (picture.hold || now >= trial.last_draw_frame - kSlack || !(d > 0)) return 1;
      return Math.min(Math.max((now - trial.draw_start) * pace(picture.trial) / d, 0), 1);
    }
    // A surface's strip: on the strip's own canvas, or under its cell's picture.
    function paintStrip(surface, picture) {
      const share = stripShare(picture);
      const c = stripContext;
      const stripShown = surface.stripShown;
      const x0 = surface.stripX0, y0 = surface.stripY0;
      c.setTransform(1, 0, 0, 1, 0, 0);
      if (share === null) {
        c.fillStyle = grey(strip.colours.background);
        c.fillRect(x0, y0, surface.stripWidth, surface.stripHeight);
        stripShown.trial = -2;
        if (stripOwnCanvas) stripCanvas.dataset.cursor = '';
        return;
      }
      if (stripShown.trial !== picture.trial) {
        stripShown.trial = picture.trial;
        stripShown.faint = paintStripLayer(surface, picture.trial, false);
        stripShown.solid = paintStripLayer(surface, picture.trial, true);
      }
      // The cursor: one screen pixel wide, at the cursor's time, within the time axis.
      const width = Math.max(1, Math.round(window.devicePixelRatio || 1));
      const at = strip.left + share * (strip.right - strip.left);
      const x = Math.min(Math.max(Math.round(at * ratio), Math.round(strip.left * ratio)),
                         Math.round(strip.right * ratio) - width);
      const high = surface.stripHeight, full = surface.stripWidth;
      if (x > 0) c.drawImage(stripShown.solid, 0, 0, x, high, x0, y0, x, high);
      if (full > x) c.drawImage(stripShown.faint, x, 0, full - x, high, x0 + x, y0, full - x, high);
      c.fillStyle = rgb(strip.cursor);
      c.fillRect(x0 + x, y0, width, Math.round(strip.panels.length * strip.panel_rows * ratio));
      if (stripOwnCanvas) stripCanvas.dataset.cursor = at.toFixed(3);
    }

