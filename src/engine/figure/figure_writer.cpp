/*
 * Plans which trials go on which sheet of which file, then renders the sheets with Cairo as PDF,
 * SVG or PNG. plan_figure_files settles names and sheets; write_figures checks the whole job,
 * sizes each file from its first trial's scene and calls the writer of its format. The three
 * writers share paint_sheet and add creator and provenance in their own way. Planned files carry
 * no grid, so the job's columns and rows must be those sheet_cells gives for the same plan.
 */
#include "engine/figure/figure_writer.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/paint/scene.h"
#include "base/temp_output_file.h"
#include "base/text_edits.h"

namespace vovirido {
namespace {

// PDF and SVG pages are measured in points; readers give up on pages far beyond a poster.
constexpr double kLargestPageInches = 200;
// Cairo's image surfaces are limited to this many pixels in each direction.
constexpr double kLargestImageSide = 32767;

// Six significant digits without trailing zeros, so an error message says 200 and not 200.000000.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string lower_case(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

FigureFormat format_of(const std::string& output) {
  const std::string extension = lower_case(std::filesystem::path(output).extension().string());
  if (extension == ".pdf") return FigureFormat::kPdf;
  if (extension == ".svg") return FigureFormat::kSvg;
  if (extension == ".png") return FigureFormat::kPng;
  throw FigureRequestError("The figure file must end in .pdf, .svg or .png: " + in_quotes(output) + " does not.");
}

// Sheet 3 of 12 becomes 03, so the files sort by name in sheet order. The min keeps the unsigned
// subtraction from wrapping if number has more digits than last.
std::string padded_number(std::size_t number, std::size_t last) {
  std::string text = std::to_string(number);
  const std::size_t width = std::to_string(last).size();
  return std::string(width - std::min(width, text.size()), '0') + text;
}

// Cairo objects remember their first error and ignore later drawing, so the writers check once
// after a batch of calls instead of after each one.
void check_status(cairo_status_t status, const std::string& path) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw FigureError("Cannot write the figure " + in_quotes(path) + ": " + cairo_status_to_string(status) + ".");
}

// Errors name shown_path, the file the user asked for, since file is the temporary one.
void write_bytes(const std::filesystem::path& file, const std::string& bytes, const std::string& shown_path) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also catches a failure that shows only then,
  // such as a full disk. A failed open ends up there too.
  out.close();
  if (!out) throw FigureError("Cannot write the figure " + in_quotes(shown_path) + ".");
}

// Cairo calls this repeatedly with successive pieces of the output; closure is the string that
// collects them and must outlive the surface or call that writes to it.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Paints the sheet's background, then each trial into its cell in reading order.
void paint_sheet(cairo_t* cr, const std::vector<std::size_t>& trials, const FigureJob& job, double cell_width,
                 double cell_height) {
  for (std::size_t k = 0; k < trials.size(); ++k) {
    // The reference holds only until the next trial_scene call, so each picture is finished before
    // the next one is fetched.
    const Scene& scene = job.trial_scene(trials[k]);
    if (k == 0) {
      // Empty cells of the last sheet show the pictures' background.
      const double grey = scene.background_grey();
      cairo_save(cr);
      cairo_set_source_rgb(cr, grey, grey, grey);
      // No cell clip is set yet, so this fills the whole page or image, not just the first cell.
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_save(cr);
    // Column is the remainder and row the quotient: with 3 columns, k = 4 lands in column 1 of row
    // 1, both counted from 0.
    cairo_translate(cr, static_cast<double>(k % job.columns) * cell_width,
                    static_cast<double>(k / job.columns) * cell_height);
    // cairo_save does not cover the current path, so anything a previous picture left in it would
    // otherwise join the clip rectangle.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, cell_width, cell_height);
    cairo_clip(cr);
    if (job.paint_picture) {
      job.paint_picture(cr, trials[k]);
    } else {
      scene.paint(cr);
    }
    // Drops the cell's offset and clip. Without this the next cell would be shifted from this one
    // and clipped to the overlap of both.
    cairo_restore(cr);
  }
}

void write_pdf(const FigureFile& file, const FigureJob& job, const std::filesystem::path& target, double width,
               double height, double cell_width, double cell_height) {
  // The size is in points and nothing is scaled, so one movie pixel becomes one point, 1/72 inch.
  CairoSurface surface(cairo_pdf_surface_create(target.c_str(), width, height));
  check_status(cairo_surface_status(surface.get()), file.path);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, job.creator.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT, job.provenance.c_str());
  {
    // The context lives only in this block: its status is read while it exists, and it is released
    // before the surface is finished.
    CairoContext cr(cairo_create(surface.get()));
    for (const std::vector<std::size_t>& sheet : file.sheets) {
      paint_sheet(cr.get(), sheet, job, cell_width, cell_height);
      // Emits the page and starts a blank one, so each sheet becomes a page of its own.
      cairo_show_page(cr.get());
    }
    check_status(cairo_status(cr.get()), file.path);
  }
  // Finishing writes the rest of the document, so errors in that last output appear only in the
  // status read after it.
  cairo_surface_finish(surface.get());
  check_status(cairo_surface_status(surface.get()), file.path);
}

std::string xml_escaped(std::string_view text) {
  std::string escaped;
  // Each input character is handled once, so the ampersand of a replacement already written is not
  // escaped again.
  for (const char c : text) {
    if (c == '&') escaped += "&amp;";
    else if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else escaped += c;
  }
  return escaped;
}

void write_svg(const FigureFile& file, const FigureJob& job, const std::filesystem::path& target, double width,
               double height, double cell_width, double cell_height) {
  // The document is built in memory because the metadata has to be inserted before it goes to
  // disk. The string is declared outside the block so that it outlives the surface streaming into
  // it.
  std::string svg;
  {
    CairoSurface surface(cairo_svg_surface_create_for_stream(append_to_string, &svg, width, height));
    check_status(cairo_surface_status(surface.get()), file.path);
    {
      CairoContext cr(cairo_create(surface.get()));
      // Only the first sheet is drawn: plan_figure_files gives an SVG or PNG file exactly one and
      // refuses a plan that would need more.
      paint_sheet(cr.get(), file.sheets.front(), job, cell_width, cell_height);
      check_status(cairo_status(cr.get()), file.path);
    }
    cairo_surface_finish(surface.get());
    check_status(cairo_surface_status(surface.get()), file.path);
  }
  // Cairo's SVG writer has no metadata of its own: the record goes in as the first child of
  // the root element.
  const std::size_t root = svg.find("<svg");
  // A missing root stays npos, so the one test below covers both a missing tag and an unclosed
  // one.
  const std::size_t root_end = root == std::string::npos ? root : svg.find('>', root);
  if (root_end == std::string::npos) throw FigureError("Cannot write the figure " + in_quotes(file.path) + ".");
  svg.insert(root_end + 1, "\n<metadata id=\"provenance\" data-creator=\"" + xml_escaped(job.creator) + "\">" +
                               xml_escaped(job.provenance) + "</metadata>");
  write_bytes(target, svg, file.path);
}

// A PNG chunk: length, type, data and the CRC of type and data.
std::string png_chunk(std::string_view type, std::string_view data) {
  std::string chunk;
  const auto put32 = [&chunk](std::uint32_t value) {
    // PNG numbers are stored high byte first: 13 becomes the bytes 0, 0, 0, 13.
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((value >> shift) & 0xFF);
  };
  // The length counts the data alone, without the type or the CRC.
  put32(static_cast<std::uint32_t>(data.size()));
  chunk.append(type);
  chunk.append(data);
  uLong crc = crc32(0L, Z_NULL, 0);
  // Skips the four length bytes just written, which the CRC must not cover. The type has to be
  // exactly four characters for readers to find the data.
  crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(chunk.size() - 4));
  put32(static_cast<std::uint32_t>(crc));
  return chunk;
}

std::string png_text_chunk(std::string_view keyword, std::string_view text) {
  std::string data(keyword);
  // The zero byte separates keyword from text, so the keyword must not contain one.
  data += '\0';
  data.append(text);
  return png_chunk("tEXt", data);
}

void write_png(const FigureFile& file, const FigureJob& job, const std::filesystem::path& target, double width,
               double height, double cell_width, double cell_height) {
  // Movie pixels count as points: at 300 dpi a picture 600 wide becomes 600 x 300 / 72 = 2500
  // pixels.
  const double scale = job.dpi / 72;
  // Rounds up so that a partly covered last pixel is kept, less a hair so that floating-point
  // noise adds none: 2500.2 gives 2501, but 2500.0000001 gives 2500.
  const double pixel_width = std::ceil(width * scale - 1e-6);
  const double pixel_height = std::ceil(height * scale - 1e-6);
  // Stated as a negated range so that nan fails as well; the casts to int below rely on it.
  if (!(pixel_width >= 1 && pixel_height >= 1 && pixel_width <= kLargestImageSide &&
        pixel_height <= kLargestImageSide)) {
    throw FigureError("Cannot write the figure " + in_quotes(file.path) + ": at " + number(job.dpi) +
                      " dpi it would be " + number(pixel_width) + " by " + number(pixel_height) +
                      " pixels, and a PNG figure can have at most 32767 in each direction.");
  }
  CairoSurface surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(pixel_width), static_cast<int>(pixel_height)));
  check_status(cairo_surface_status(surface.get()), file.path);
  {
    CairoContext cr(cairo_create(surface.get()));
    // Lets paint_sheet work in movie pixels at every resolution. At 72 dpi the transformation is
    // left untouched.
    if (scale != 1) cairo_scale(cr.get(), scale, scale);
    paint_sheet(cr.get(), file.sheets.front(), job, cell_width, cell_height);
    check_status(cairo_status(cr.get()), file.path);
  }
  std::string png;
  check_status(cairo_surface_write_to_png_stream(surface.get(), append_to_string, &png), file.path);
  // Cairo writes no text chunks: resolution and record go in right after the header chunk
  // (8 bytes of signature, then IHDR with 13 bytes of data).
  constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
  // The type of the first chunk sits at offset 12, after the signature and the chunk's length. The
  // insertion point is byte 33, just past the header's CRC.
  if (png.size() < kAfterHeader || png.compare(12, 4, "IHDR") != 0)
    throw FigureError("Cannot write the figure " + in_quotes(file.path) + ".");
  // An inch is 0.0254 metres, so 72 dpi is 2834.6 and is stored as 2835.
  const auto pixels_per_metre = static_cast<std::uint32_t>(std::lround(job.dpi / 0.0254));
  std::string physical;
  // The same number is written twice, for the horizontal and the vertical resolution.
  for (int i = 0; i < 2; ++i)
    for (int shift = 24; shift >= 0; shift -= 8) physical += static_cast<char>((pixels_per_metre >> shift) & 0xFF);
  physical += '\1';  // unit: the metre
  // The resolution chunk must come before the image data, which this position ensures.
  png.insert(kAfterHeader, png_chunk("pHYs", physical) + png_text_chunk("Software", job.creator) +
                               png_text_chunk("Comment", job.provenance));
  write_bytes(target, png, file.path);
}

}  // namespace

FigureGrid sheet_cells(FigureGrid grid, std::size_t trials) {
  if (grid.columns <= 0) return {1, 1};
  const auto columns = static_cast<std::size_t>(grid.columns);
  // Open rows grow to hold every trial on one sheet: 7 trials in 3 columns give (7 + 2) / 3 = 3
  // rows. Fixed rows are kept, and further trials go to further sheets.
  const int rows = grid.rows > 0 ? grid.rows : static_cast<int>(std::max<std::size_t>(1, (trials + columns - 1) / columns));
  return {grid.columns, rows};
}

std::vector<FigureFile> plan_figure_files(const std::string& output, const std::vector<std::string>& stems,
                                          FigureGrid grid) {
  const FigureFormat format = format_of(output);
  if (stems.empty()) throw FigureRequestError("There is no trial to draw.");
  const bool gridded = grid.columns > 0;
  const FigureGrid cells = sheet_cells(grid, stems.size());
  const std::size_t per_sheet = static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows);

  std::vector<std::vector<std::size_t>> sheets;
  for (std::size_t trial = 0; trial < stems.size(); ++trial) {
    // With 4 cells a sheet, 10 trials make sheets of 4, 4 and 2. per_sheet is at least 1, since
    // sheet_cells returns no empty grid.
    if (trial % per_sheet == 0) sheets.emplace_back();
    sheets.back().push_back(trial);
  }

  const bool by_stem = output.find("{stem}") != std::string::npos;
  const bool by_number = output.find("{n}") != std::string::npos;
  if (gridded && by_stem)
    throw FigureRequestError("{stem} names one trial's file, and a sheet of the grid holds several: put {n} in "
                             "the output name instead.");

  if (by_stem) {
    for (std::size_t trial = 0; trial < stems.size(); ++trial) {
      // A trial file named "...csv" has the name ".." before its extension: in a path it
      // would lead out of the output's folder.
      if (stems[trial].empty() || stems[trial] == "." || stems[trial] == "..")
        throw FigureRequestError("Trial " + std::to_string(trial + 1) + "'s file has the name " + in_quotes(stems[trial]) +
                                 " before its extension, which cannot name a figure: put {n} in the output name instead.");
    }
  }

  std::vector<FigureFile> files;
  if (by_stem || by_number) {
    std::map<std::string, std::size_t> first_sheet_of;  // file name -> sheet
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      std::string path = output;
      // A pattern with {stem} has passed the grid test above, so each sheet holds one trial and
      // front() is that trial.
      replace_all(path, "{stem}", stems[sheets[i].front()]);
      replace_all(path, "{n}", padded_number(i + 1, sheets.size()));
      // emplace keeps an existing entry and returns it, so on a clash, such as two trials with the
      // same stem, earlier is the sheet that took the name first.
      const auto [earlier, added] = first_sheet_of.emplace(path, i);
      if (!added)
        throw FigureRequestError("Trials " + std::to_string(earlier->second + 1) + " and " + std::to_string(i + 1) +
                                 " would both be written to " + in_quotes(path) + ": put {n} in the output name.");
      files.push_back({path, format, {sheets[i]}});
    }
    return files;
  }
  // A PDF takes any number of sheets as pages; the other formats hold a single picture.
  if (format != FigureFormat::kPdf && sheets.size() > 1) {
    const std::string holder = std::string("a ") + (format == FigureFormat::kSvg ? ".svg" : ".png") + " file holds one";
    if (!gridded)
      throw FigureRequestError(std::to_string(stems.size()) + " trials make " + std::to_string(stems.size()) +
                               " pictures, and " + holder +
                               ": use --grid for a contact sheet, or put {stem} or {n} in the output name for "
                               "one file per trial.");
    throw FigureRequestError("The grid " + std::to_string(cells.columns) + "x" + std::to_string(cells.rows) +
                             " puts " + std::to_string(stems.size()) + " trials on " + std::to_string(sheets.size()) +
                             " sheets, and " + holder +
                             ": put {n} in the output name for one file per sheet, or use a larger grid.");
  }
  files.push_back({output, format, std::move(sheets)});
  return files;
}

void check_figure_pages(const FigureJob& job) {
  // The negated comparison also rejects nan, which a plain test for dpi <= 0 would let through.
  if (!(job.dpi > 0) || !std::isfinite(job.dpi))
    throw FigureRequestError("The resolution must be a finite number of dots per inch greater than 0.");
  if (job.columns < 1 || job.rows < 1) throw FigureRequestError("A sheet needs at least one cell.");
  // Every page is checked before any file is written.
  for (const FigureFile& file : job.files) {
    // PNG files have no page size in inches; write_png applies its pixel limit instead. Files
    // without trials have no scene to measure.
    if (file.format == FigureFormat::kPng || file.sheets.empty() || file.sheets.front().empty()) continue;
    const Scene& first = job.trial_scene(file.sheets.front().front());
    // The limit applies to the whole sheet: 13 columns of 1200 pixels make 15600 / 72 = 216.7
    // inches, which is too wide.
    const double width = static_cast<double>(first.movie_width()) * job.columns / 72;
    const double height = static_cast<double>(first.movie_height()) * job.rows / 72;
    if (!(width <= kLargestPageInches && height <= kLargestPageInches))
      throw FigureError("Cannot write the figure " + in_quotes(file.path) + ": its pages would be " + number(width) +
                        " by " + number(height) + " inches, and a page can be at most " + number(kLargestPageInches) +
                        " inches a side.");
  }
}

void write_figures(const FigureJob& job) {
  check_figure_pages(job);
  std::size_t written = 0;  // files done, a file of no sheet among them
  const auto done = [&] {
    if (job.file_written) job.file_written(++written);
  };
  for (const FigureFile& file : job.files) {
    if (file.sheets.empty() || file.sheets.front().empty()) {
      // A file without trials is not created but still counts, so the reported number reaches the
      // number of planned files.
      done();
      continue;
    }
    const Scene& first = job.trial_scene(file.sheets.front().front());
    // The sizes are copied out here because the writer's own trial_scene calls end the validity of
    // first.
    const double cell_width = first.movie_width();
    const double cell_height = first.movie_height();
    const double width = cell_width * job.columns;
    const double height = cell_height * job.rows;

    TempOutputFile temp(file.path, WrittenFile::kFigure);
    switch (file.format) {
      case FigureFormat::kPdf:
        write_pdf(file, job, temp.path(), width, height, cell_width, cell_height);
        break;
      case FigureFormat::kSvg:
        write_svg(file, job, temp.path(), width, height, cell_width, cell_height);
        break;
      case FigureFormat::kPng:
        write_png(file, job, temp.path(), width, height, cell_width, cell_height);
        break;
    }
    // Reached only if the writer did not throw, so a failed figure is not committed, while files
    // from earlier rounds stay. The callback comes after the commit and so reports a file already
    // in place.
    temp.commit();
    done();
  }
}

}  // namespace vovirido
