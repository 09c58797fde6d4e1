    // The address may name a moment: #t=12.5 (movie seconds) or #trial=3 (its finished
    // picture) opens paused there; #play plays from there. Without either the page plays.
    function openAddress() {
      const parameters = new URLSearchParams(location.hash.slice(1));
      const time = Number(parameters.get('t'));
      const trial = Number(parameters.get('trial'));
      playing = false;
      if (parameters.has('trial') && Number.isInteger(trial) && trial >= 1 && trial <= trials.length) {
        seek(finishTime(groupOf(trial - 1)));
      } else if (parameters.has('t') && Number.isFinite(time)) {
        seek(time);
      } else if (!parameters.has('play')) {
        seek(0);
        return play();
      } else {
        seek(0);
      }
      if (parameters.has('play')) play();
    }
    window.addEventListener('hashchange', openAddress);
    function refit() {
      fitToWindow();
      show();
    }
    window.addEventListener('resize', refit);
    // The controls' height changes when their rows wrap or an error shows.
    if (window.ResizeObserver) {
      let controlsHeight = controls.offsetHeight;
      new ResizeObserver(() => {
        if (controls.offsetHeight !== controlsHeight) {
          controlsHeight = controls.offsetHeight;
          refit();
        }
      }).observe(controls);
    }
    fitToWindow();
    const first = trials.find((trial) => trial.title || trial.source);
    if (first) document.title = 'Replay: ' + (first.title || first.source);
    setSpeed(0);
    openAddress();
    document.body.dataset.firstFrameMs = performance.now().toFixed(0);
  }

  try {
    start(JSON.parse(document.getElementById('replay-data').textContent));
  } catch (failure) {
    report('Error: ' + failure.message);
  }
})();
