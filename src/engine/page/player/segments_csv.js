    // --- The segments file's text, read in the system's CSV dialect and written as its
    // commands write their tables: a field is quoted only when '"' is its first character, a
    // record ends at LF, CR or CRLF, empty lines are skipped, a byte-order mark is dropped.
    const kSegmentColumns = ['file', 'level', 'label', 'start', 'end'];

    class SegmentsFileError extends Error {}

    // Records of the text, each with the physical line it starts on (from 1).
    function csvRecords(text) {
      if (text.charCodeAt(0) === 0xFEFF) text = text.slice(1);
      const records = [];
      let line = 1, i = 0;
      const n = text.length;
      while (i < n) {
        const c = text[i];
        if (c === '\n' || c === '\r') {  // an empty line
          i += c === '\r' && text[i + 1] === '\n' ? 2 : 1;
          line++;
          continue;
        }
        const record = { line: line, fields: [] };
        for (;;) {
          let field = '';
          if (text[i] === '"') {
            i++;
            for (;;) {
              if (i >= n) break;  // the text ends inside quotes: so does the field
              const q = text.indexOf('"', i);
              const stop = q < 0 ? n : q;
              const part = text.slice(i, stop);
              for (let k = 0; k < part.length; k++) {
                if (part[k] === '\n' || (part[k] === '\r' && part[k + 1] !== '\n')) line++;
              }
              field += part;
              i = stop;
              if (i >= n) break;
              if (text[i + 1] === '"') { field += '"'; i += 2; continue; }
              i++;
              break;
            }
          }
          // Outside quotes up to the next comma or the record's end.
          let j = i;
          while (j < n && text[j] !== ',' && text[j] !== '\n' && text[j] !== '\r') j++;
          field += text.slice(i, j);
          i = j;
          record.fields.push(field);
          if (i < n && text[i] === ',') { i++; continue; }
          break;
        }
        records.push(record);
        if (i < n) {
          i += text[i] === '\r' && text[i + 1] === '\n' ? 2 : 1;
          line++;
        }
      }
      return records;
    }

    // A time cell as the commands read one: a finite decimal number, in seconds, white space
    // around it dropped.
    const kNumberForm = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
    function timeCell(text, source, line, column) {
      if (text === '') throw new SegmentsFileError(source + ', line ' + line + ', column ' + column + ': the time is missing');
      const number = text.replace(/^[ \t\n\r\f\v]+|[ \t\n\r\f\v]+$/g, '');
      const value = kNumberForm.test(number) ? Number(number) : NaN;
      if (!Number.isFinite(value)) {
        throw new SegmentsFileError(source + ', line ' + line + ', column ' + column + ': "' + text + '" ' +
                                    (Number.isNaN(value) ? 'is not a number' : 'is out of range') + ' (seconds expected)');
      }
      return value;
    }

    // {columns (beside the five and annotator, in the file's order), segments} of a segments
    // file's text; each segment {file, level, label, start, end, annotator, cells: {column: text}}.
    // Throws SegmentsFileError naming the line and the column.
    function parseSegments(text, source) {
      const records = csvRecords(text);
      if (!records.length) throw new SegmentsFileError(source + ', line 1: no column file (the file is empty)');
      const header = records[0].fields;
      const place = {};
      // A repeated name is read from its last column, as the commands read it.
      header.forEach((name, k) => { place[name] = k; });
      for (const name of kSegmentColumns) {
        if (!(name in place)) {
          throw new SegmentsFileError(source + ', line 1: no column ' + name +
                                      ' (a segments file has the columns file, level, label, start and end)');
        }
      }
      const columns = header.filter((name, k) => place[name] === k && !kSegmentColumns.includes(name) && name !== 'annotator');
      const segments = [];
      for (const record of records.slice(1)) {
        const cell = (name) => (name in place && place[name] < record.fields.length ? record.fields[place[name]] : '');
        const line = record.line;
        const segment = { file: cell('file'), level: cell('level'), label: cell('label') };
        if (segment.file === '') throw new SegmentsFileError(source + ', line ' + line + ', column file: the trial file is missing');
        if (segment.level === '') throw new SegmentsFileError(source + ', line ' + line + ', column level: the level is missing');
        segment.start = timeCell(cell('start'), source, line, 'start');
        segment.end = timeCell(cell('end'), source, line, 'end');
        if (segment.end < segment.start) {
          throw new SegmentsFileError(source + ', line ' + line + ', column end: the end ' + shortestText(segment.end) +
                                      ' is before the start ' + shortestText(segment.start));
        }
        segment.annotator = cell('annotator');
        segment.cells = {};
        for (const name of columns) segment.cells[name] = cell(name);
        segments.push(Object.freeze(segment));
      }
      return { columns: columns, segments: segments };
    }

    // The shortest text that reads back as the same number, as the commands write times
    // (C++'s to_chars): plain digits or d.ddde±XX, whichever is shorter, plain digits on a tie.
    function shortestText(value) {
      if (value === 0) return Object.is(value, -0) ? '-0' : '0';
      const sign = value < 0 ? '-' : '';
      const [mantissa, power] = Math.abs(value).toExponential().split('e');
      const digits = mantissa.replace('.', '');
      const exponent = Number(power);
      const n = digits.length;
      let plain;
      // A whole number is written with all its digits, as its exact value has them.
      if (exponent >= n - 1) plain = BigInt(Math.abs(value)).toString();
      else if (exponent >= 0) plain = digits.slice(0, exponent + 1) + '.' + digits.slice(exponent + 1);
      else plain = '0.' + '0'.repeat(-exponent - 1) + digits;
      const size = Math.abs(exponent);
      const scientific = digits[0] + (n > 1 ? '.' + digits.slice(1) : '') + 'e' + (exponent < 0 ? '-' : '+') +
          (size < 10 ? '0' : '') + size;
      return sign + (scientific.length < plain.length ? scientific : plain);
    }

    function csvField(text) {
      if (!/[",\r\n]/.test(text)) return text;
      return '"' + text.replace(/"/g, '""') + '"';
    }

    // The segments file's text: the five columns, annotator, then the other columns.
    function writeSegments(segments, columns) {
      const header = kSegmentColumns.concat(['annotator'], columns);
      const lines = [header.map(csvField).join(',')];
      for (const s of segments) {
        const row = [s.file, s.level, s.label, shortestText(s.start), shortestText(s.end), s.annotator || ''];
        for (const name of columns) row.push(s.cells && name in s.cells ? s.cells[name] : '');
        lines.push(row.map((cell, k) => (k === 3 || k === 4 ? cell : csvField(cell))).join(','));
      }
      return lines.join('\n') + '\n';
    }
