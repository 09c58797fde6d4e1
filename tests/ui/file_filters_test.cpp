// The file windows' filters follow the engine's list of movie formats and the readers'
// trial formats, with the window's own filter first.
#include <gtest/gtest.h>

#include "engine/video/movie_formats.h"
#include "frontends/gui/file_filters.h"
#include "frontends/gui/trial_list_drop.h"

namespace vovirido {
namespace {

TEST(FileFilters, MovieWindowOffersEveryMovieFormatAfterItsOwnFilter) {
  const QStringList filters = with_movie_formats("MP4 Files (*.mp4)").split(";;");
  ASSERT_EQ(filters.size(), static_cast<int>(movie_extensions().size()) + 1);
  EXPECT_EQ(filters.front(), "MP4 Files (*.mp4)");
  QStringList all;
  for (std::size_t i = 0; i < movie_extensions().size(); ++i) {
    const QString extension = QString::fromStdString(movie_extensions()[i]);
    EXPECT_EQ(filters[static_cast<int>(i)], extension.mid(1).toUpper() + " Files (*" + extension + ")");
    all << "*" + extension;
  }
  EXPECT_EQ(filters.back(), "All movie files (" + all.join(' ') + ")");
}

TEST(FileFilters, TrialWindowOffersEveryTrialFormatAndAllFiles) {
  EXPECT_EQ(with_trial_formats("CSV Files (*.csv)"),
            "CSV Files (*.csv);;Trial files (*.csv *.svc *.txyp *.eptxyp *.inkml *.ink *.unp *.unipen *.hdf5 *.txt *.xml "
            "*.dat *.json);;All files (*)");
}

}  // namespace
}  // namespace vovirido
