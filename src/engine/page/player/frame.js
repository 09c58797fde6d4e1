    // A frame: each trial of the group on its surface; overlaid, the layers laid over each
    // other as inks on paper (multiplied; inverted, the lighter wins; a pixel the same in both
    // stays), then the legend of the trials.
    let laidOver = '';  // what the overlaid frame shows
    function paintFrame(picture) {
      if (picture.group !== shownGroup) {
        // Cells of the frame without a trial show the background.
        pictureContext.setTransform(1, 0, 0, 1, 0, 0);
        pictureContext.fillStyle = background;
        pictureContext.fillRect(0, 0, canvas.width, canvas.height);
        for (const surface of surfaces.values()) {
          surface.shown.trial = -2;
          surface.stripShown.trial = -2;
        }
        shownGroup = picture.group;
        laidOver = '';
      }
      if (picture.group < 0) {
        // A blank: the frame's one surface, one after another, or every cell's strip.
        if (!comparison) paintPicture(surfaceFor(0, 0), { trial: -1, count: 0 });
        if (strip && !comparison) paintStrip(surfaceFor(0, 0), { trial: -1 });
        return;
      }
      picture.cells.forEach((cell, k) => {
        const surface = surfaceFor(cell.trial, k);
        paintPicture(surface, cell);
        if (strip) paintStrip(surface, cell);
      });
      if (overlay) layOver(picture);
    }
    function layOver(picture) {
      const state = JSON.stringify(picture.cells);
      if (state === laidOver) return;
      laidOver = state;
      const layers = picture.cells.map((cell, k) => surfaceFor(cell.trial, k).context.getImageData(0, 0, canvas.width, canvas.height).data);
      const out = pictureContext.createImageData(canvas.width, canvas.height);
      const pixels = out.data;
      pixels.set(layers[0]);
      const dark = data.ink > data.background;
      for (let k = 1; k < layers.length; k++) {
        const layer = layers[k];
        for (let i = 0; i < pixels.length; i += 4) {
          if (layer[i] === pixels[i] && layer[i + 1] === pixels[i + 1] && layer[i + 2] === pixels[i + 2]) continue;
          for (let c = i; c < i + 3; c++) {
            pixels[c] = dark ? Math.max(pixels[c], layer[c]) : Math.floor((pixels[c] * layer[c] + 127) / 255);
          }
        }
      }
      pictureContext.setTransform(1, 0, 0, 1, 0, 0);
      pictureContext.putImageData(out, 0, 0);
      pictureContext.setTransform(ratio, 0, 0, ratio, 0, 0);
      const font = comparison.legend_font_size;
      pictureContext.font = font + 'px "DejaVu Sans", Verdana, sans-serif';
      pictureContext.textAlign = 'left';
      pictureContext.textBaseline = 'alphabetic';
      for (const line of comparison.groups[picture.group].legend) {
        pictureContext.fillStyle = rgb(line.colour);
        pictureContext.fillRect(line.swatch[0], line.swatch[1], line.swatch[2], line.swatch[2]);
        pictureContext.fillStyle = inkColour;
        pictureContext.fillText(line.name, line.text_left, line.baseline);
      }
    }

