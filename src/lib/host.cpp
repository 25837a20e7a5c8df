// Start-up, setup hook, menu and window listeners of the host.
#include "src/lib/host.hpp"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QPixmap>
#include <QThread>
#include <QTimer>

#include <unistd.h>
#include <cstdlib>
#include <iostream>

#include "src/commands/app_data.hpp"
#include "src/commands/autosave.hpp"
#include "src/commands/recents.hpp"
#include "src/commands/release_notes.hpp"
#include "src/lib/dispatcher.hpp"
#include "src/shell/composition.hpp"
#include "src/shell/page_scheme.hpp"

namespace qj {

namespace {

// Stack size for the thread that builds the application context.
constexpr unsigned kContextStackSize = 8U * 1024U * 1024U;
// Exit code for each start-up failure, including a failed setup_host.
constexpr int kStartupFailure = 101;

constexpr int kIconSide = 32;
// 32 pixels of 4 bytes give 128 bytes per row, 4096 in all.
constexpr qsizetype kIconRowBytes = qsizetype{kIconSide} * 4;

// Any other size gives a null icon. The QImage only views the vector's bytes, so copy() gives the
// pixmap its own data before the vector can go away.
QIcon icon_from_rgba(const std::vector<unsigned char>& pixels) {
  if (pixels.size() != std::size_t{kIconSide} * kIconRowBytes) return {};
  const QImage image(pixels.data(), kIconSide, kIconSide, kIconRowBytes, QImage::Format_RGBA8888);
  return QIcon(QPixmap::fromImage(image.copy()));
}

QString main_label(const Host& host) {
  return QString::fromStdString(host.shell->config().main_window);
}

}  // namespace

// The context keeps a pointer to config, so config must outlive it.
AppContext build_app_context(std::span<const EmbeddedFile> files, const AppConfig& config) {
  return AppContext{.config = &config,
                    .assets = AssetTable(files),
                    .capabilities = &capability_set(),
                    .window_icon = default_window_icon()};
}

// ---- HostServices over Qt ----

class QtHostServices::Window : public HostWindow {
 public:
  // Keeps only the label and looks the window up on every call, so a destroyed window yields the
  // "no longer exists" error instead of a dangling pointer.
  Window(Host& host, QString label) : host_(host), label_(std::move(label)) {}

  std::expected<void, std::string> show() override {
    shell::WebWindow* window = find();
    if (window == nullptr) return std::unexpected(gone());
    window->show();
    return {};
  }
  std::expected<void, std::string> unminimize() override {
    shell::WebWindow* window = find();
    if (window == nullptr) return std::unexpected(gone());
    // Clears only the minimized flag, keeping a maximized or full-screen state.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    return {};
  }
  std::expected<void, std::string> set_focus() override {
    shell::WebWindow* window = find();
    if (window == nullptr) return std::unexpected(gone());
    window->raise();
    window->activateWindow();
    return {};
  }

 private:
  [[nodiscard]] shell::WebWindow* find() const { return host_.shell->window(label_); }
  [[nodiscard]] std::string gone() const {
    return "window '" + label_.toStdString() + "' no longer exists";
  }
  Host& host_;
  QString label_;
};

QtHostServices::QtHostServices(Host& host) : host_(host) {}
QtHostServices::~QtHostServices() = default;

// Resolved from the identifier; nothing is created here.
std::expected<std::filesystem::path, std::string> QtHostServices::app_data_dir() {
  return resolve_app_data_dir(host_.shell->config().identifier);
}

void QtHostServices::broadcast(const std::string& event, const nlohmann::json& payload) {
  host_.shell->broadcast(QString::fromStdString(event), payload);
}

// Null unless the main window exists and still carries the host's menu bar, so a replaced or
// missing bar is never used. The view over the bar is made once and kept for later calls.
MenuEntry* QtHostServices::menu() {
  shell::WebWindow* main = host_.shell->window(main_label(host_));
  if (main == nullptr || host_.menu_bar == nullptr || main->menuWidget() != host_.menu_bar) {
    return nullptr;
  }
  if (!menu_view_) menu_view_ = std::make_unique<MenuBarView>(host_.menu_bar);
  return menu_view_->root();
}

// A wrapper is made only while the shell has such a window, then cached per label; it looks the
// window up again on each later call.
HostWindow* QtHostServices::window(const std::string& label) {
  if (host_.shell->window(QString::fromStdString(label)) == nullptr) return nullptr;
  auto& slot = windows_[label];
  if (!slot) slot = std::make_unique<Window>(host_, QString::fromStdString(label));
  return slot.get();
}

bool QtHostServices::has_embedded_file(const std::string& path) const {
  return host_.shell->assets().contains(path);
}

std::string QtHostServices::version() const { return host_.shell->config().version; }

// ---- the spine ----

std::expected<void, std::string> setup_host(Host& host) {
  // Each menu item's activation forwards its id to the page.
  host.menu_bar = build_menu_bar([&host](const std::string& id) { forward_menu_event(host, id); });
  shell::WebWindow* main = host.shell->window(main_label(host));
  if (main == nullptr) {
    // The bar is attached to no window yet, so it is deleted here and the pointer cleared, making
    // menu() return null.
    delete host.menu_bar;
    host.menu_bar = nullptr;
    return std::unexpected(std::string("main window is not registered"));
  }
  main->setMenuBar(host.menu_bar);
  // Every spec with the main label applies, so the last one wins.
  for (const WindowSpec& spec : host.shell->config().windows) {
    if (spec.label == host.shell->config().main_window) {
      main->set_content_size(spec.width, spec.height);
    }
  }

  // Missing pages only add diagnostics; setup still succeeds.
  check_quick_start_asset(*host.services);
  check_release_notes_asset(*host.services);

  // The main page is still loading and hears neither; once its handlers are in place it asks for
  // both with load_recents and read_autosave.
  const std::filesystem::path folder = app_data_dir_or_temp(*host.services);
  host.shell->broadcast(QStringLiteral("recents-loaded"), load_startup_recents(folder));
  if (const auto snapshot = read_autosave_files(folder)) {
    host.shell->broadcast(QStringLiteral("autosave-found"), serialize_autosave_snapshot(*snapshot));
  }
  return {};
}

void forward_menu_event(Host& host, const std::string& item_id) {
  host.shell->broadcast(QStringLiteral("menu"), item_id);
}

// Closing another window only hides it, so show_doc_window can show it again. Closing the main
// window is normally left to the page, told through the "close-requested" broadcast.
void handle_window_event(Host& host, const QString& window_label, shell::WindowEvent event) {
  const bool is_main = window_label == main_label(host);
  switch (event) {
    case shell::WindowEvent::CloseRequested: {
      shell::WebWindow* window = host.shell->window(window_label);
      if (!is_main) {
        if (window != nullptr) window->hide();
      } else if (window != nullptr && window->page_process_ended()) {
        // The page decides on the close, and one whose process has ended never will: the window
        // goes as when the page lets it, and the autosave store stays for the next start.
        host.shell->destroy_window(window);
      } else {
        host.shell->broadcast(QStringLiteral("close-requested"), nullptr);
      }
      break;
    }
    case shell::WindowEvent::Destroyed:
      // The hidden documentation windows do not keep the program alive.
      if (is_main) QCoreApplication::exit(0);
      break;
  }
}

int run(int argc, char** argv, const RunOptions& options) {
  const AppConfig& config = options.config != nullptr ? *options.config : app_config();
  // The web engine's sandbox cannot start as root.
  if (geteuid() == 0 && std::getenv("QTWEBENGINE_DISABLE_SANDBOX") == nullptr) {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  }
  // Both are done before the QApplication is constructed.
  shell::register_page_scheme();
  shell::prepare_web_engine();

  std::optional<AppContext> context;
  std::string context_failure;
  bool context_ran = false;
  {
    // The context is built on its own thread with an 8 MiB stack and joined at once; an exception
    // is kept as text rather than escaping the thread.
    std::unique_ptr<QThread> thread(QThread::create([&] {
      context_ran = true;
      try {
        context = build_app_context(embedded_files(), config);
      } catch (const std::exception& error) {
        context_failure = error.what();
      }
    }));
    thread->setObjectName(QStringLiteral("app-context"));
    thread->setStackSize(kContextStackSize);
    thread->start();
    thread->wait();
    // context_ran stays false only when the body never ran, which is taken as a thread that failed
    // to start.
    if (!context_ran) {
      std::cerr << "unable to create thread with 8MiB stack\n";
      return kStartupFailure;
    }
  }
  // Both failures return before any QApplication or window exists.
  if (!context) {
    std::cerr << "the application context failed during its creation: " << context_failure << "\n";
    return kStartupFailure;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromStdString(config.product_name));
  QApplication::setApplicationVersion(QString::fromStdString(config.version));
  // With the documentation windows hidden rather than closed, closing every window does not quit;
  // the main window's Destroyed event does.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(icon_from_rgba(context->window_icon));
  shell::choose_window_composition();

  Host host;
  shell::ShellHooks hooks;
  hooks.window_event = [&host](const QString& label, shell::WindowEvent event) {
    handle_window_event(host, label, event);
  };
  hooks.open_url = options.open_url ? options.open_url : [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
  };
  // The window label is ignored: every window reaches the same command table.
  hooks.dispatch = [&host](const QString& /*window_label*/, const std::string& name,
                           const shell::CommandArgs& args) {
    return dispatch_command(*host.services, CommandRequest{.name = name, .args = args});
  };
  shell::Shell shell(config, context->assets, *context->capabilities, std::move(hooks));
  QtHostServices services(host);
  // The hooks capture host by reference and read these pointers only when called, after the event
  // loop starts.
  host.shell = &shell;
  host.services = &services;

  // Deferred until exec runs the loop; windows are created before setup_host, which needs the main
  // window, and shown only after it succeeds, else the loop exits with 101.
  QTimer::singleShot(0, &shell, [&host, &shell, &options] {
    shell.create_windows();
    if (auto ready = setup_host(host); !ready) {
      std::cerr << "error while setting up the application: " << ready.error() << "\n";
      QCoreApplication::exit(kStartupFailure);
      return;
    }
    shell.show_start_windows();
    if (options.on_ready) options.on_ready(host);
  });
  const int code = QApplication::exec();
  // The shell is destroyed when run returns, so its pointer is cleared first.
  host.shell = nullptr;
  return code;
}

int app_main(int argc, char** argv) { return run(argc, argv); }

}  // namespace qj
