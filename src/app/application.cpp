#include "app/application.h"

#include "app/about_form.h"
#include "app/main_window.h"
#include "app/translation.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/error_report.h"
#include "platform/ini_file.h"
#include "platform/numeric.h"
#include "platform/settings_location.h"

#include <cstdlib>

namespace kestrova {

TMainWindow* MainWindow = nullptr;
TAboutForm* AboutForm = nullptr;

void InitApplication(QApplication& app) {
  // The class part of WM_CLASS. No display name: Qt would append it to every
  // window's caption.
  app.setApplicationName(QStringLiteral("Kestrova"));
  app.setApplicationVersion(QStringLiteral("1.2"));
  InitDecimalSeparatorFromLocale();
}

int RunApplication(int argc, char** argv, const std::function<TWindowRig()>& make_rig) {
  QApplication app(argc, argv);
  InitApplication(app);
  TQtDialogs dialogs;
  TWindowRig rig = make_rig();
  if (rig.IniPath.empty()) {
    // Chosen once, so loading and saving use the same file.
    rig.IniPath = SettingsFilePath(QCoreApplication::applicationDirPath().toStdString(), getenv);
    CreateParentFolders(rig.IniPath);
  }
  InstallTranslation(ChooseLanguage(rig.IniPath, getenv));
  int result = 0;
  {
    TMainWindow window(dialogs, std::move(rig));
    dialogs.SetParent(&window);
    TAboutForm about(&window, TAboutForm::MailAddressFromSettings(TIniFile(window.SettingsPath())));
    AboutForm = &about;
    window.show();
    result = app.exec();
    AboutForm = nullptr;
  }
  return result;
}

}  // namespace kestrova
