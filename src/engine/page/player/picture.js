    // --- Drawing, as the movie's frames: background, title, then the dots in order.
    const [plotLeft, plotTop, plotRight, plotBottom] = data.plot;
    let shownGroup = -2;  // the group on the frame
    // The dots are composited one by one into the surface's pixels, each an anti-aliased disc
    // over what lies beneath, as the movie paints them; the canvas gets the changed rectangle.
    // Far quicker than a path per dot for a hundred thousand of them.
    function paintDots(surface, dots, first, end) {
      if (first >= end) return;
      const frame = surface.frame;
      const pixels = frame.data;
      const stride = frame.width;
      const radius = data.dot_radius * ratio;
      const edge = radius + 0.5;
      const clipLeft = surface.clipLeft, clipRight = surface.clipRight;
      const clipTop = surface.clipTop, clipBottom = surface.clipBottom;
      const frameLeft = surface.x0, frameTop = surface.y0, dx0 = surface.left * ratio, dy0 = surface.top * ratio;
      const shadeRed = dots.colours.red, shadeGreen = dots.colours.green, shadeBlue = dots.colours.blue;
      let left = clipRight, right = clipLeft, top = clipBottom, bottom = clipTop;
      for (let i = first; i < end; i++) {
        if (dots.pen && !dots.pen[i]) continue;  // samples in the air are not ink
        const cx = dots.x[i] * ratio + dx0, cy = dots.y[i] * ratio + dy0;
        // With lines a dot joined to the one before it is a round-capped segment from there.
        const joined = lines && i > 0 && !(dots.starts && dots.starts[i]);
        const bx = joined ? dots.x[i - 1] * ratio + dx0 : cx, by = joined ? dots.y[i - 1] * ratio + dy0 : cy;
        const ux = cx - bx, uy = cy - by, length2 = ux * ux + uy * uy;
        const x0 = Math.max(clipLeft, Math.floor(Math.min(cx, bx) - edge));
        const x1 = Math.min(clipRight, Math.ceil(Math.max(cx, bx) + edge));
        const y0 = Math.max(clipTop, Math.floor(Math.min(cy, by) - edge));
        const y1 = Math.min(clipBottom, Math.ceil(Math.max(cy, by) + edge));
        if (x0 >= x1 || y0 >= y1) continue;
        const red = shadeRed[dots.shade[i]], green = shadeGreen[dots.shade[i]], blue = shadeBlue[dots.shade[i]];
        for (let py = y0; py < y1; py++) {
          for (let px = x0; px < x1; px++) {
            let dx = px + 0.5 - cx, dy = py + 0.5 - cy;
            if (length2 > 0) {
              // The nearest point of the segment from the dot before to this one.
              const along = Math.min(1, Math.max(0, ((px + 0.5 - bx) * ux + (py + 0.5 - by) * uy) / length2));
              dx = px + 0.5 - (bx + along * ux);
              dy = py + 0.5 - (by + along * uy);
            }
            let cover = edge - Math.sqrt(dx * dx + dy * dy);
            if (cover <= 0) continue;
            if (cover > 1) cover = 1;
            const k = 4 * ((py - frameTop) * stride + px - frameLeft);
            pixels[k] += (red - pixels[k]) * cover;
            pixels[k + 1] += (green - pixels[k + 1]) * cover;
            pixels[k + 2] += (blue - pixels[k + 2]) * cover;
          }
        }
        left = Math.min(left, x0); right = Math.max(right, x1);
        top = Math.min(top, y0); bottom = Math.max(bottom, y1);
      }
      if (left < right && top < bottom) surface.context.putImageData(frame, frameLeft, frameTop, left - frameLeft, top - frameTop, right - left, bottom - top);
    }
    // The in-air layer lies beneath the ink: hover dots and dashed jump lines, clipped to the plot area.
    function clipToPlot() {
      context.beginPath();
      context.rect(plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop);
      context.clip();
    }
    function paintAirMarks(dots, picture) {
      // Overlaid, each trial's in-air marks have a colour of their own.
      const cell = trials[picture.trial].cell;
      const c = cell && cell.in_air_colour ? cell.in_air_colour : research.in_air_colour;
      context.save();
      clipToPlot();
      context.fillStyle = context.strokeStyle = 'rgb(' + c[0] + ',' + c[1] + ',' + c[2] + ')';
      // One path for every hover dot: they share one opaque colour, and one fill is far quicker.
      context.beginPath();
      for (let i = 0; i < picture.air; i++) {
        context.moveTo(dots.air.x[i] + research.air_dot_radius, dots.air.y[i]);
        context.arc(dots.air.x[i], dots.air.y[i], research.air_dot_radius, 0, 2 * Math.PI);
      }
      context.fill();
      context.lineWidth = /*look:jump_line_width*/;
      context.setLineDash([/*look:jump_line_dashes*/]);
      const j = dots.jumps;
      for (let i = 0; i < picture.jumps; i++) {
        context.beginPath();
        context.moveTo(j.x1[i], j.y1[i]);
        context.lineTo(j.x2[i], j.y2[i]);
        context.stroke();
      }
      context.restore();
    }
    // The stimulus sheet under everything else in the plot area, once the browser has decoded it.
    let backdrop = null;
    if (data.background_image) {
      createImageBitmap(new Blob([bytesOf(data.background_image.data)], { type: 'image/png' })).then((image) => {
        backdrop = image;
        shownGroup = -2;  // painted afresh
        show();
        document.body.dataset.backgroundReady = '1';
      }, (failure) => report('Error: the background image cannot be shown: ' + failure.message));
    }
    function paintBackdrop(placement) {
      context.save();
      clipToPlot();
      context.transform(placement[0], placement[1], placement[2], placement[3], placement[4], placement[5]);
      context.imageSmoothingQuality = 'medium';
      context.drawImage(backdrop, 0, 0);
      context.restore();
    }
    // The reference template: a thin grey line under everything else in the plot area.
    function paintTemplate(line) {
      context.save();
      clipToPlot();
      context.strokeStyle = grey(data.template.grey);
      context.lineWidth = data.template.line_width;
      context.lineJoin = 'round';
      context.beginPath();
      for (let i = 0; i < line.count; i++) context.lineTo(line.x[i], line.y[i]);
      context.stroke();
      context.restore();
    }
    // The colour bar right of the plot area: the palette from its first colour at the bottom.
    // By stroke: a square of each colour with the stroke numbers it shows.
    function paintLegend(legend) {
      const colourOf = (level) => 'rgb(' + shadeRed[level] + ',' + shadeGreen[level] + ',' + shadeBlue[level] + ')';
      if (legend.swatches) {
        for (const swatch of legend.swatches) {
          context.fillStyle = colourOf(swatch.level);
          context.fillRect(legend.left, swatch.top, legend.bar_width, legend.bar_width);
        }
      } else {
        const step = (legend.bottom - legend.top) / 256;
        for (let level = 0; level < 256; level++) {
          context.fillStyle = colourOf(level);
          context.fillRect(legend.left, legend.bottom - (level + 1) * step, legend.bar_width, step + (level < 255 ? 0.5 : 0));
        }
        context.strokeStyle = inkColour;
        context.lineWidth = /*look:legend_frame_width*/;
        context.strokeRect(legend.left - 0.5, legend.top - 0.5, legend.bar_width + 1, legend.bottom - legend.top + 1);
      }
      context.font = legend.font_size + 'px "DejaVu Sans", Verdana, sans-serif';
      context.textAlign = 'left';
      context.textBaseline = 'alphabetic';
      context.fillStyle = inkColour;
      for (const label of legend.labels) context.fillText(label.text, label.x, label.baseline);
    }
    // Over the ink: pause circles, then the stroke cuts' ticks, the pen tip and the clock.
    function paintMarkersAndOverlays(dots, picture) {
      context.save();
      clipToPlot();
      context.strokeStyle = 'rgb(/*look:pause_colour*/)';
      context.lineWidth = /*look:pause_circle_width*/;
      for (let i = 0; i < picture.pauses; i++) {
        context.beginPath();
        context.arc(dots.pauses.x[i], dots.pauses.y[i], dots.pauses.r[i], 0, 2 * Math.PI);
        context.stroke();
      }
      if (picture.ticks > 0) {
        context.strokeStyle = inkColour;
        context.beginPath();
        for (let i = 0; i < picture.ticks; i++) {
          context.moveTo(dots.ticks.x1[i], dots.ticks.y1[i]);
          context.lineTo(dots.ticks.x2[i], dots.ticks.y2[i]);
        }
        context.stroke();
      }
      if (research.pen_tip && !picture.hold && picture.count > 0) {
        const last = picture.count - 1;
        let x = dots.x[last], y = dots.y[last];
        let onSurface = !(dots.starts && picture.count < dots.count && dots.starts[picture.count] &&
                          picture.elapsed > dots.times[last]);
        // A hover sample later than the last dot shows where the pen is in the air.
        if (picture.air > 0 && dots.air.t[picture.air - 1] > dots.times[last]) {
          x = dots.air.x[picture.air - 1]; y = dots.air.y[picture.air - 1]; onSurface = false;
        }
        context.fillStyle = context.strokeStyle = 'rgb(/*look:pen_tip_colour*/)';
        context.beginPath();
        context.arc(x, y, data.dot_radius * /*look:pen_tip_radius_in_dots*/, 0, 2 * Math.PI);
        if (onSurface) { context.fill(); } else { context.lineWidth = /*look:pen_tip_air_width*/; context.stroke(); }
      }
      context.restore();
      if (research.clock && (!trials[picture.trial].cell || trials[picture.trial].cell.clock)) {
        context.font = '/*look:clock_font_size*/px "DejaVu Sans", Verdana, sans-serif';
        context.textAlign = 'right';
        context.textBaseline = 'alphabetic';
        context.fillStyle = inkColour;
        context.fillText(Math.max(0, picture.elapsed).toFixed(1) + ' s', plotRight, research.clock_baseline);
      }
    }
    // Paints a trial's picture on its surface: anew, or only its new dots where it just grew.
    function paintPicture(surface, picture) {
      context = surface.context;
      const shown = surface.shown;
      const toCell = () => context.setTransform(ratio, 0, 0, ratio, surface.left * ratio, surface.top * ratio);
      toCell();
      // New in-air marks go beneath the ink: the picture is painted afresh.
      const grows = picture.trial >= 0 && picture.trial === shown.trial && picture.count >= shown.count &&
          (!research || (picture.air === shown.air && picture.jumps === shown.jumps));
      const overlaid = research && picture.trial >= 0 && (picture.pauses > 0 || picture.ticks > 0 || research.pen_tip || research.clock);
      if (grows) {
        paintDots(surface, samples(picture.trial), shown.count, picture.count);
      } else {
        context.fillStyle = background;
        context.fillRect(0, 0, cellWidth, cellHeight);
        if (picture.trial >= 0) {
          const title = trials[picture.trial].title;
          if (title) {
            context.font = 'bold ' + data.title_font_size + 'px "DejaVu Sans", Verdana, sans-serif';
            context.textAlign = 'center';
            context.textBaseline = 'alphabetic';
            context.fillStyle = inkColour;
            context.fillText(title, data.title_center, data.title_baseline);
          }
          if (backdrop && trials[picture.trial].background) paintBackdrop(trials[picture.trial].background);
          if (samples(picture.trial).template) paintTemplate(samples(picture.trial).template);
          if (research && research.legend) paintLegend(research.legend);
          if (research && research.in_air) paintAirMarks(samples(picture.trial), picture);
          // The title lies above the plot area: the dots go onto the background and title.
          surface.frame = context.getImageData(surface.x0, surface.y0, surface.width, surface.height);
          paintDots(surface, samples(picture.trial), 0, picture.count);
        }
      }
      if (overlaid) {
        context.putImageData(surface.frame, surface.x0, surface.y0);
        toCell();
        paintMarkersAndOverlays(samples(picture.trial), picture);
      }
      shown.trial = picture.trial;
      shown.count = picture.count;
      shown.air = picture.air;
      shown.jumps = picture.jumps;
    }
