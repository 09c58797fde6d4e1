// Every extension of the table of recording formats is taken alike by a folder scan (the
// command's --per-folder), a folder dropped on the dialog and the dialog's file filter, and
// such a file is read in its format.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "frontends/gui/file_filters.h"
#include "frontends/gui/trial_list_drop.h"
#include "readers/format_registry.h"
#include "readers/recording_reader.h"

namespace vovirido {
namespace {

// Writes a small sample of each recording format under each extension that format lists, then puts
// the file before every place that accepts trial files. The samples come partly from literal text
// and partly from stored recordings read here as raw bytes. The loop goes from format to extension
// list to extension and makes a fresh folder for each file, so the checks of one extension cannot
// see the file of another. The folder scan, the file check, the window's filter and the format
// detection must all agree on that single file.
std::string fixture(const char* name) {
  std::ifstream in(std::filesystem::path(VOVIRIDO_TEST_DATA_DIR) / "recordings" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FormatExtensions, FolderScanDropAndFileFilterTakeEveryFormatsExtensions) {
  // A file of each format: what it holds whatever its name.
  const std::map<std::string, std::string> content{
      {"points", "x,y,pressure,time\n0,0,50,0\n1,1,50,0.01\n"}, {"svc", fixture("small.svc")},
      {"tablet-csv", fixture("tablet.csv")},                      {"txyp", fixture("small.txyp")},
      {"inkml", fixture("small.inkml")},                          {"unipen", fixture("small.unp")},
      {"handspy", fixture("handspy.xml")},                        {"iam-ondb", fixture("iam_ondb.xml")},
      {"curious", fixture("curious_drawing.csv")},                {"uci-spiral", fixture("uci_spiral.txt")},
      {"bdalab-json", fixture("bdalab_sample.json")},             {"iohub-hdf5", fixture("iohub_wintab.hdf5")}};
  // The patterns of the file window's "Trial files (...)" filter.
  const QString filter = with_trial_formats("CSV Files (*.csv)").split(";;")[1];
  // The next line cuts by fixed positions, so the text around the patterns has to be exactly this.
  ASSERT_TRUE(filter.startsWith("Trial files (") && filter.endsWith(")")) << filter.toStdString();
  // "Trial files (" is 13 characters long; leaving out those and the closing bracket keeps size -
  // 14, which gives "*.csv", "*.svc" and so on.
  const QStringList filtered = filter.mid(13, filter.size() - 14).split(' ');
  std::size_t extensions_seen = 0;
  for (const RecordingFormat& format : kRecordingFormats) {
    for (const auto& extensions : {format.own_extensions, format.shared_extensions, format.generic_extensions}) {
      for (std::string_view extension : extensions) {
        ++extensions_seen;
        const std::string file_name = "trial" + std::string(extension);
        SCOPED_TRACE(std::string(format.name) + " " + file_name);
        // Stops with a readable message when a format is new to the table, before at() below would
        // throw.
        ASSERT_TRUE(content.contains(format.name)) << "no file of this format to try";
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const std::string path = QDir(folder.path()).filePath(QString::fromStdString(file_name)).toStdString();
        // The unnamed stream closes at the end of this statement, so the content is on disk before
        // the checks read it.
        std::ofstream(path, std::ios::binary) << content.at(format.name);

        EXPECT_TRUE(is_trial_file(path));
        QStringList skipped;
        EXPECT_EQ(trial_paths_from_urls({QUrl::fromLocalFile(folder.path())}, &skipped),
                  QStringList{QString::fromStdString(path)});
        EXPECT_TRUE(skipped.isEmpty()) << skipped.join(", ").toStdString();
        EXPECT_TRUE(QDir::match(trial_file_patterns(), QString::fromStdString(file_name)));
        EXPECT_TRUE(filtered.contains("*" + QString::fromLatin1(extension.data(), static_cast<int>(extension.size()))));
        EXPECT_EQ(detect_format(path, {}), format.name);
      }
    }
  }
  EXPECT_EQ(trial_file_patterns().size(), static_cast<int>(trial_file_extensions().size()));
  // An extension listed by two formats is counted twice here, so the count may exceed the list's
  // size but must not fall below it.
  EXPECT_GE(extensions_seen, trial_file_extensions().size());
}

}  // namespace
}  // namespace vovirido
