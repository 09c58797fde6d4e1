    // --- Keeping the segments: every edit goes into the browser's storage for this page (its
    // address), so a reload, a closed tab or a crash loses nothing; Save downloads the segments
    // file; Open and a dropped file load one. Edits since the last save or open are unsaved:
    // the page says so and asks before it is closed with them.
    const storageKey = 'vovirido.annotation:' + location.pathname;
    // What the page was made with: stored edits of another page at this address are not its own.
    function fingerprint(text) {
      let hash = 2166136261;
      for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 16777619) >>> 0;
      return hash.toString(16);
    }
    const madeWith = fingerprint(JSON.stringify([annotation.segments_csv, annotation.levels, trialFiles]));
    let savedCsv = '';  // the text last saved or opened
    let annotatorName = '';
    const storageListeners = [];

    function segmentsCsv() { return writeSegments(state.segments, state.columns); }
    function unsaved() { return segmentsCsv() !== savedCsv; }
    function store() {
      try {
        localStorage.setItem(storageKey, JSON.stringify({ made_with: madeWith, levels: state.levels, csv: segmentsCsv(),
                                                          saved: savedCsv, annotator: annotatorName }));
      } catch (ignored) { /* storage full or refused: the page still works */ }
      for (const listener of storageListeners) listener();
    }
    // The stored edits, when they are this page's; else null.
    function stored() {
      try {
        const kept = JSON.parse(localStorage.getItem(storageKey) || 'null');
        return kept && kept.made_with === madeWith ? kept : null;
      } catch (ignored) {
        return null;
      }
    }

    function downloadName() {
      const page = decodeURIComponent(location.pathname.split('/').pop() || 'page.html');
      return page.replace(/\.html?$/i, '') + '.segments.csv';
    }
    function saveSegments() {
      const text = segmentsCsv();
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([text], { type: 'text/csv' }));
      link.download = downloadName();
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 0);
      savedCsv = text;
      store();
    }
    window.addEventListener('beforeunload', (event) => {
      if (!unsaved()) return;
      event.preventDefault();
      event.returnValue = '';
    });
