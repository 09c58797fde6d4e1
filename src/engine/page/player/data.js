'use strict';
(function () {
  const errors = document.getElementById('errors');
  function report(message) {
    errors.hidden = false;
    errors.textContent += message + '\n';
  }
  window.addEventListener('error', (event) => report('Error: ' + event.message));

  // --- Data: the trials as the movie lays them out, in pixels of its frame.
  function bytesOf(base64) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  function numbers(column, count) {
    const bytes = bytesOf(column.data);
    const view = new DataView(bytes.buffer);
    const values = new Float64Array(count);
    if (column.encoding === 'i32-delta') {
      let sum = 0;
      for (let i = 0; i < count; i++) {
        sum += view.getInt32(4 * i, true);
        values[i] = sum / column.scale;
      }
    } else if (column.encoding === 'f64') {
      for (let i = 0; i < count; i++) values[i] = view.getFloat64(8 * i, true);
    } else {
      throw new Error('unknown number encoding ' + column.encoding);
    }
    return values;
  }

