#include "frontends/gui/run.h"

#include <QApplication>

#include "frontends/gui/recorder/record_command.h"
#include "frontends/gui/select_files_dialog.h"

namespace vovirido {

int run(int argc, char** argv) {
  if (asks_to_record(argc, argv)) return run_record_command(argc, argv);
  int status = 0;
  {
    // QApplication keeps a reference to argc, which lives on for the whole loop here.
    QApplication application(argc, argv);
    SelectFilesDialog dialog;
    dialog.remember_between_runs();
    dialog.show();
    status = application.exec();
  }
  return status;
}

}  // namespace vovirido
