// Native file and message dialogs for the pages, always asynchronous.
#pragma once

#include <QWidget>

#include <functional>

#include <nlohmann/json.hpp>

namespace qj::shell {

using DialogDone = std::function<void(nlohmann::json)>;

// {filters: [{name, extensions}], multiple, directory, defaultPath, title} -> path, paths or null.
void open_file_dialog(QWidget* parent, const nlohmann::json& options, DialogDone done);
// {filters, defaultPath, title} -> path or null.
void save_file_dialog(QWidget* parent, const nlohmann::json& options, DialogDone done);
// {message, title, kind, okLabel, cancelLabel, defaultButton}: one OK button, or two when both
// labels are given; answers true for the OK button. The OK button is the default (Enter, and the
// focus at the start) unless defaultButton is "cancel". With a dismissLabel as well, a third button
// that Escape and closing the box also choose: the answer is then true, false or null. Two buttons
// with `dismissable` true: Escape and closing the box choose neither and answer null.
void message_dialog(QWidget* parent, const nlohmann::json& options, const QString& default_title,
                    DialogDone done);
// {message, title, kind, okLabel, cancelLabel}: OK and Cancel; answers true for OK.
void confirm_dialog(QWidget* parent, const nlohmann::json& options, const QString& default_title,
                    DialogDone done);

}  // namespace qj::shell
