// File dialogs and message boxes opened with open() and answered through a callback.
#include "src/shell/dialogs.hpp"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace qj::shell {

namespace {

// Non-object options, an absent key and a non-string value all give an empty QString. Callers
// therefore treat "" and a missing option alike.
QString text_of(const nlohmann::json& options, const char* key) {
  if (!options.is_object()) return {};
  const auto it = options.find(key);
  if (it == options.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

// Only a JSON true counts; the string "true" or the number 1 gives false.
bool flag_of(const nlohmann::json& options, const char* key) {
  if (!options.is_object()) return false;
  const auto it = options.find(key);
  return it != options.end() && it->is_boolean() && it->get<bool>();
}

// "Name (*.a *.b)" for each {name, extensions}; the first extension becomes the default suffix.
QStringList name_filters(const nlohmann::json& options, QString* default_suffix) {
  QStringList filters;
  if (!options.is_object() || !options.contains("filters") || !options["filters"].is_array()) {
    return filters;
  }
  // For [{"name":"Images","extensions":["png","jpg"]}] this gives "Images (*.png *.jpg)" and the
  // default suffix "png". Non-object filters and non-string extensions are skipped.
  for (const auto& filter : options["filters"]) {
    if (!filter.is_object()) continue;
    QStringList patterns;
    if (filter.contains("extensions") && filter["extensions"].is_array()) {
      for (const auto& extension : filter["extensions"]) {
        if (!extension.is_string()) continue;
        const QString text = QString::fromStdString(extension.get<std::string>());
        // "*" stays a bare wildcard and is never taken as the default suffix.
        patterns << (text == QLatin1String("*") ? QStringLiteral("*") : "*." + text);
        // Only the first usable extension across all filters sets the suffix, since later ones
        // find it already set.
        if (default_suffix != nullptr && default_suffix->isEmpty() && text != QLatin1String("*")) {
          *default_suffix = text;
        }
      }
    }
    const QString name = filter.contains("name") && filter["name"].is_string()
                             ? QString::fromStdString(filter["name"].get<std::string>())
                             : QString();
    filters << QStringLiteral("%1 (%2)").arg(name, patterns.join(' '));
  }
  return filters;
}

QFileDialog* make_file_dialog(QWidget* parent, const nlohmann::json& options) {
  auto* dialog = new QFileDialog(parent);
  // The dialog deletes itself once closed, so callers keep no pointer beyond the finished handler.
  // Window modality blocks only the parent window.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  const QString title = text_of(options, "title");
  if (!title.isEmpty()) dialog->setWindowTitle(title);
  QString suffix;
  const QStringList filters = name_filters(options, &suffix);
  if (!filters.isEmpty()) dialog->setNameFilters(filters);
  // Called even when the suffix is empty, which leaves the dialog with no default suffix.
  dialog->setDefaultSuffix(suffix);
  const QString default_path = text_of(options, "defaultPath");
  if (!default_path.isEmpty()) {
    const QFileInfo info(default_path);
    if (info.isDir()) {
      dialog->setDirectory(default_path);
    } else {
      // "docs/a.txt" opens in "docs" with "a.txt" selected. A bare "a.txt" has the path ".", so
      // only the name is selected.
      if (!info.path().isEmpty() && info.path() != QLatin1String(".")) {
        dialog->setDirectory(info.path());
      }
      dialog->selectFile(info.fileName());
    }
  }
  return dialog;
}

QMessageBox::Icon icon_of(const nlohmann::json& options) {
  const QString kind = text_of(options, "kind");
  if (kind == QLatin1String("warning")) return QMessageBox::Warning;
  if (kind == QLatin1String("error")) return QMessageBox::Critical;
  // Any other kind, an absent one included, shows the information icon.
  return QMessageBox::Information;
}

// A message box that Escape and its close button leave without choosing a button (a plain box has
// them choose its cancel button).
class DismissableBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Escape rejects the box with no button clicked, which the finished handler turns into null.
    if (event->matches(QKeySequence::Cancel)) {
      reject();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  // QMessageBox's own handler would choose the cancel button; QDialog's only rejects the box.
  void closeEvent(QCloseEvent* event) override {
    QDialog::closeEvent(event);  // NOLINT(bugprone-parent-virtual-call)
  }
};

// A window-modal plain-text box with the options' icon, title (else `default_title`) and message.
QMessageBox* message_box(QWidget* parent, const nlohmann::json& options,
                         const QString& default_title, bool dismissable = false) {
  auto* box = dismissable ? new DismissableBox(parent) : new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  // Plain text keeps the message from being read as rich text markup.
  box->setTextFormat(Qt::PlainText);
  box->setIcon(icon_of(options));
  const QString title = text_of(options, "title");
  box->setWindowTitle(title.isEmpty() ? default_title : title);
  box->setText(text_of(options, "message"));
  return box;
}

// True for the OK button, else false; with `dismissable`, null for Escape and closing the box.
void two_button_box(QWidget* parent, const nlohmann::json& options, const QString& default_title,
                    const QString& ok_label, const QString& cancel_label, bool two_buttons,
                    DialogDone done, bool dismissable = false) {
  auto* box = message_box(parent, options, default_title, dismissable);
  QPushButton* ok = box->addButton(ok_label, QMessageBox::AcceptRole);
  QPushButton* cancel =
      two_buttons ? box->addButton(cancel_label, QMessageBox::RejectRole) : nullptr;
  // The default button also starts with the focus.
  const bool cancel_first =
      cancel != nullptr && text_of(options, "defaultButton") == QLatin1String("cancel");
  // Cancel becomes the default only when the box has a cancel button and defaultButton asks for
  // "cancel"; otherwise OK does.
  box->setDefaultButton(cancel_first ? cancel : ok);
  QObject::connect(box, &QMessageBox::finished, box,
                   [box, ok, dismissable, done = std::move(done)](int) {
                     const QAbstractButton* clicked = box->clickedButton();
                     // Without dismissable, a rejection with no button clicked reports false, the
                     // same as the cancel button. With dismissable it reports null.
                     if (dismissable && clicked == nullptr) {
                       done(nullptr);
                     } else {
                       done(clicked == ok);
                     }
                   });
  box->open();
}

// Save / Discard / Cancel: true for the OK button, false for the cancel-labelled one, null for the
// dismiss button, Escape and closing the box.
void three_button_box(QWidget* parent, const nlohmann::json& options, const QString& default_title,
                      const QString& ok_label, const QString& cancel_label,
                      const QString& dismiss_label, DialogDone done) {
  auto* box = message_box(parent, options, default_title);
  QPushButton* ok = box->addButton(ok_label, QMessageBox::AcceptRole);
  // The destructive role gives the middle button its own answer, false, apart from the dismiss
  // button.
  QPushButton* other = box->addButton(cancel_label, QMessageBox::DestructiveRole);
  QPushButton* dismiss = box->addButton(dismiss_label, QMessageBox::RejectRole);
  box->setDefaultButton(ok);
  // Escape clicks the dismiss button, which reports null.
  box->setEscapeButton(dismiss);
  QObject::connect(box, &QMessageBox::finished, box, [box, ok, other, done = std::move(done)](int) {
    const QAbstractButton* clicked = box->clickedButton();
    if (clicked == ok) {
      done(true);
    } else if (clicked == other) {
      done(false);
    } else {
      // Covers the dismiss button and any finish with no button clicked.
      done(nullptr);
    }
  });
  box->open();
}

}  // namespace

void open_file_dialog(QWidget* parent, const nlohmann::json& options, DialogDone done) {
  QFileDialog* dialog = make_file_dialog(parent, options);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  const bool multiple = flag_of(options, "multiple");
  // Directory mode overrides multiple, but multiple still decides the reply's shape. A directory
  // pick with multiple set comes back as a one-path array.
  if (flag_of(options, "directory")) {
    dialog->setFileMode(QFileDialog::Directory);
  } else {
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  QObject::connect(dialog, &QFileDialog::finished, dialog,
                   [dialog, multiple, done = std::move(done)](int result) {
                     // A cancelled dialog or an empty selection reports null.
                     if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
                       done(nullptr);
                       return;
                     }
                     if (!multiple) {
                       done(dialog->selectedFiles().front().toStdString());
                       return;
                     }
                     nlohmann::json paths = nlohmann::json::array();
                     for (const QString& path : dialog->selectedFiles()) {
                       paths.push_back(path.toStdString());
                     }
                     done(paths);
                   });
  dialog->open();
}

void save_file_dialog(QWidget* parent, const nlohmann::json& options, DialogDone done) {
  QFileDialog* dialog = make_file_dialog(parent, options);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the user choose a name that does not exist yet.
  dialog->setFileMode(QFileDialog::AnyFile);
  QObject::connect(dialog, &QFileDialog::finished, dialog,
                   [dialog, done = std::move(done)](int result) {
                     if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
                       done(nullptr);
                       return;
                     }
                     done(dialog->selectedFiles().front().toStdString());
                   });
  dialog->open();
}

void message_dialog(QWidget* parent, const nlohmann::json& options, const QString& default_title,
                    DialogDone done) {
  const QString ok = text_of(options, "okLabel");
  const QString cancel = text_of(options, "cancelLabel");
  // Three buttons need all of okLabel, cancelLabel and dismissLabel, and two need okLabel and
  // cancelLabel. Otherwise there is one button, labelled okLabel or "OK", and any cancelLabel is
  // ignored.
  const bool two = !ok.isEmpty() && !cancel.isEmpty();
  const QString dismiss = text_of(options, "dismissLabel");
  if (two && !dismiss.isEmpty()) {
    three_button_box(parent, options, default_title, ok, cancel, dismiss, std::move(done));
    return;
  }
  // The dismissable option is honoured only for the two-button box.
  two_button_box(parent, options, default_title, ok.isEmpty() ? QStringLiteral("OK") : ok, cancel,
                 two, std::move(done), two && flag_of(options, "dismissable"));
}

void confirm_dialog(QWidget* parent, const nlohmann::json& options, const QString& default_title,
                    DialogDone done) {
  const QString ok = text_of(options, "okLabel");
  const QString cancel = text_of(options, "cancelLabel");
  // Always shows two buttons, "OK" and "Cancel" by default, and is never dismissable, so the
  // answer is always true or false.
  two_button_box(parent, options, default_title, ok.isEmpty() ? QStringLiteral("OK") : ok,
                 cancel.isEmpty() ? QStringLiteral("Cancel") : cancel, true, std::move(done));
}

}  // namespace qj::shell
