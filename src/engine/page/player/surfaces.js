  function start(data) {
    const canvas = document.getElementById('picture');
    const pictureContext = canvas.getContext('2d', { willReadFrequently: true });
    // The surface being painted: the picture's canvas, or an overlaid trial's layer.
    let context = pictureContext;
    const strip = data.strip || null;
    // Trials played together: the groups, each trial's cell (its place in the frame, its pace),
    // and overlaid, each trial's colours and the legend. One after another, each trial is a
    // group of its own in the whole frame.
    const comparison = data.comparison || null;
    const overlay = Boolean(comparison && comparison.mode === 'overlay');
    const groups = comparison ? comparison.groups.map((group) => group.trials) : data.trials.map((trial, i) => [i]);
    const cellWidth = comparison ? comparison.cell_width : data.width;
    const cellHeight = comparison ? comparison.cell_height : data.height;
    // Compared side by side, each cell's strip lies under its picture in the frame.
    const stripCanvas = document.getElementById('strip');
    const stripOwnCanvas = strip && !comparison;
    const stripContext = stripOwnCanvas ? stripCanvas.getContext('2d') : pictureContext;
    const controls = document.getElementById('controls');
    // The picture (and the strip under it) fills the window's width or the height the controls
    // leave, keeping its proportions, with a canvas pixel for each pixel of the screen.
    let ratio = 1;  // canvas pixels per pixel of the movie's frame
    // Each trial's picture is painted on a surface: the frame (one after another), its cell of
    // the frame (side by side) or a layer of the frame's size (overlaid), each with its own
    // clip to the plot area and its own record of what it shows.
    const surfaces = new Map();
    function placeSurface(surface) {
      const px = (value) => Math.round(value * ratio);
      surface.x0 = Math.max(0, px(surface.left));
      surface.y0 = Math.max(0, px(surface.top));
      surface.width = Math.min(canvas.width, px(surface.left + cellWidth)) - surface.x0;
      surface.height = Math.min(canvas.height, px(surface.top + cellHeight)) - surface.y0;
      surface.clipLeft = Math.max(0, Math.ceil((surface.left + plotLeft) * ratio - 0.5));
      surface.clipRight = Math.min(canvas.width, Math.floor((surface.left + plotRight) * ratio - 0.5) + 1);
      surface.clipTop = Math.max(0, Math.ceil((surface.top + plotTop) * ratio - 0.5));
      surface.clipBottom = Math.min(canvas.height, Math.floor((surface.top + plotBottom) * ratio - 0.5) + 1);
      if (surface.layer) {
        surface.layer.width = canvas.width;
        surface.layer.height = canvas.height;
      }
      if (stripOwnCanvas) {
        surface.stripX0 = 0; surface.stripY0 = 0;
        surface.stripWidth = stripCanvas.width; surface.stripHeight = stripCanvas.height;
      } else if (strip) {
        surface.stripX0 = surface.x0;
        surface.stripY0 = px(surface.top + cellHeight);
        surface.stripWidth = surface.width;
        surface.stripHeight = Math.min(canvas.height, px(surface.top + cellHeight + strip.rows)) - surface.stripY0;
      }
      // Everything is painted afresh at the new size.
      surface.shown = { trial: -2, count: 0 };
      surface.stripShown = { trial: -2, faint: null, solid: null };
    }
    // The surface of the `k`th trial of a group.
    function surfaceFor(index, k) {
      const cell = trials[index].cell;
      const left = cell && !overlay ? cell.left : 0, top = cell && !overlay ? cell.top : 0;
      const key = overlay ? 'layer ' + k : left + ' ' + top;
      let surface = surfaces.get(key);
      if (!surface) {
        surface = { left: left, top: top, layer: overlay ? document.createElement('canvas') : null };
        surface.context = surface.layer ? surface.layer.getContext('2d', { willReadFrequently: true }) : pictureContext;
        surfaces.set(key, surface);
        placeSurface(surface);
      }
      return surface;
    }
    function fitToWindow() {
      const screenRatio = window.devicePixelRatio || 1;
      const rows = data.height + (stripOwnCanvas ? strip.rows : 0);
      const across = document.documentElement.clientWidth / data.width;
      const down = (window.innerHeight - controls.offsetHeight) / rows;
      const scale = Math.max(0.25, Math.min(across, down));
      const width = Math.max(1, Math.floor(data.width * scale));
      canvas.width = Math.round(width * screenRatio);
      ratio = canvas.width / data.width;
      canvas.height = Math.round(data.height * ratio);
      canvas.style.width = width + 'px';
      canvas.style.height = canvas.height / screenRatio + 'px';
      if (stripOwnCanvas) {
        stripCanvas.hidden = false;
        stripCanvas.width = canvas.width;
        stripCanvas.height = Math.round(strip.rows * ratio);
        stripCanvas.style.width = width + 'px';
        stripCanvas.style.height = stripCanvas.height / screenRatio + 'px';
      }
      for (const surface of surfaces.values()) placeSurface(surface);
      shownGroup = -2;
    }

    const grey = (level) => { const v = Math.round(level * 255); return 'rgb(' + v + ',' + v + ',' + v + ')'; };
    const background = grey(data.background);
    const inkColour = grey(data.ink);
    // Shade s lies s/255 of the way from the background to the ink, or is a colour of the palette.
    // Overlaid, each trial's ink has a palette of its own.
    function shadeColours(column) {
      const palette = column ? bytesOf(column.data) : null;
      if (palette && palette.length !== 3 * 256) throw new Error('the palette needs 256 colours');
      const colours = { red: new Float64Array(256), green: new Float64Array(256), blue: new Float64Array(256) };
      for (let s = 0; s < 256; s++) {
        const level = Math.round((data.background + (data.ink - data.background) * s / 255) * 255);
        colours.red[s] = palette ? palette[3 * s] : level;
        colours.green[s] = palette ? palette[3 * s + 1] : level;
        colours.blue[s] = palette ? palette[3 * s + 2] : level;
      }
      return colours;
    }
    const pageShades = shadeColours(data.palette);
    const shadeRed = pageShades.red, shadeGreen = pageShades.green, shadeBlue = pageShades.blue;

    const research = data.research || null;
    const lines = Boolean(research && research.lines);
    const trials = data.trials;
    const timeline = data.timeline;
    const duration = data.duration;
    const decoded = new Array(trials.length);
    function samples(index) {
      if (decoded[index]) return decoded[index];
      const trial = trials[index];
      const count = trial.count;
      const times = numbers(trial.t, count);
      // Dots appear in list order: each when every dot before it is due as well.
      const reach = new Float64Array(count);
      let latest = -Infinity;
      for (let i = 0; i < count; i++) { latest = Math.max(latest, times[i]); reach[i] = latest; }
      let low = Infinity, high = -Infinity;
      for (let i = 0; i < count; i++) { low = Math.min(low, times[i]); high = Math.max(high, times[i]); }
      decoded[index] = {
        count: count,
        times: times,
        duration: count ? high - low : 0,
        x: numbers(trial.x, count),
        y: numbers(trial.y, count),
        reach: reach,
        shade: bytesOf(trial.shade.data),
        pen: trial.pen ? bytesOf(trial.pen.data) : null,
        colours: trial.cell && trial.cell.palette ? shadeColours(trial.cell.palette) : pageShades,
        template: trial.template ? { count: trial.template.count, x: numbers(trial.template.x, trial.template.count),
                                     y: numbers(trial.template.y, trial.template.count) } : null,
      };
      const marks = trial.research;
      if (marks) {
        const columns = (list, names) => {
          const out = { count: list.count };
          for (const name of names) out[name] = numbers(list[name], list.count);
          return out;
        };
        decoded[index].air = columns(marks.air, ['x', 'y', 't']);
        decoded[index].jumps = columns(marks.jumps, ['x1', 'y1', 'x2', 'y2', 't']);
        decoded[index].pauses = columns(marks.pauses, ['x', 'y', 'r', 't']);
        decoded[index].ticks = marks.ticks ? columns(marks.ticks, ['x1', 'y1', 'x2', 'y2', 't']) : { count: 0 };
        decoded[index].starts = marks.starts.data ? bytesOf(marks.starts.data) : null;
      }
      return decoded[index];
    }

