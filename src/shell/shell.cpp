// Window registry, the pages' profile (scheme, injected scripts) and event delivery.
#include "src/shell/shell.hpp"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "src/shell/page_scheme.hpp"

namespace qj::shell {

extern const char* const kPageBridgeSource;

namespace {

// WebRTC would let a page send datagrams to any address of the machine or the network. The
// interfaces go from every document, and from a new frame's or window's first empty document
// before the page gets hold of it (its indexed window[i] access is left to the engine's policy
// set in prepare_web_engine).
constexpr const char* kNoPeerConnectionsSource = R"js((() => {
  const strip = (target) => {
    try {
      for (const name of Object.getOwnPropertyNames(target)) {
        if (/^(webkit)?RTC/.test(name)) delete target[name];
      }
    } catch {
      // another origin's window: nothing of it is reachable anyway
    }
    return target;
  };
  strip(window);
  for (const type of [HTMLIFrameElement, HTMLFrameElement, HTMLObjectElement]) {
    for (const key of ["contentWindow", "contentDocument"]) {
      const own = Object.getOwnPropertyDescriptor(type.prototype, key);
      if (!own || !own.get) continue;
      Object.defineProperty(type.prototype, key, {
        ...own,
        get() {
          const value = own.get.call(this);
          if (value) strip(key === "contentWindow" ? value : value.defaultView || {});
          return value;
        },
      });
    }
  }
  const open = window.open;
  window.open = function (...args) {
    const opened = open.apply(this, args);
    return opened ? strip(opened) : opened;
  };
})();)js";

}  // namespace

void prepare_web_engine() {
  // Beside removing the interfaces from the pages: WebRTC may send UDP only through a proxy, and
  // there is none, so it cannot reach the network even where a page found the interfaces.
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const QByteArray policy("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
  if (!flags.contains(policy)) flags += (flags.isEmpty() ? QByteArray() : QByteArray(" ")) + policy;
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

QString page_bridge_script() {
  QFile channel_client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  QString script;
  if (channel_client.open(QIODevice::ReadOnly)) {
    script = QString::fromUtf8(channel_client.readAll());
  }
  script += QLatin1Char('\n');
  script += QString::fromUtf8(kPageBridgeSource);
  return script;
}

Shell::Shell(const AppConfig& config, const AssetTable& assets, const CapabilitySet& capabilities,
             ShellHooks hooks, QObject* parent)
    : QObject(parent),
      config_(config),
      assets_(assets),
      capabilities_(capabilities),
      hooks_(std::move(hooks)),
      profile_(new QWebEngineProfile(this)) {
  profile_->installUrlSchemeHandler(
      QByteArray(kPageScheme.data(), static_cast<qsizetype>(kPageScheme.size())),
      new PageSchemeHandler(assets_, content_security_policy(config_), this));
  profile_->setUrlRequestInterceptor(new PageRequestFilter(assets_, this));
  QWebEngineSettings* settings = profile_->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  {
    // In every frame, before anything of the page runs: the pages make no peer connections.
    QWebEngineScript no_peers;
    no_peers.setName(QStringLiteral("noPeerConnections"));
    no_peers.setSourceCode(QString::fromUtf8(kNoPeerConnectionsSource));
    no_peers.setInjectionPoint(QWebEngineScript::DocumentCreation);
    no_peers.setWorldId(QWebEngineScript::MainWorld);
    no_peers.setRunsOnSubFrames(true);
    profile_->scripts()->insert(no_peers);
  }
  if (config_.expose_host_bridge) {
    QWebEngineScript script;
    script.setName(QStringLiteral("hostBridge"));
    script.setSourceCode(page_bridge_script());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    profile_->scripts()->insert(script);
  }
}

Shell::~Shell() {
  // Windows go before the profile their pages use.
  for (auto& [label, window] : windows_) {
    QObject::disconnect(window, nullptr, this, nullptr);
    delete window;
  }
}

void Shell::create_windows() {
  for (const WindowSpec& spec : config_.windows) {
    const QString label = QString::fromStdString(spec.label);
    // A new-window request hands its address to the system only where the page may use the
    // URL opener itself.
    const bool may_open = is_command_allowed(capabilities_, "opener.openUrl", spec.label, true);
    auto* window = new WebWindow(label, profile_, [this, may_open](const QUrl& url) {
      if (may_open && hooks_.open_url &&
          is_url_allowed(capabilities_, url.toString(QUrl::FullyEncoded).toStdString())) {
        hooks_.open_url(url);
      }
    });
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->set_title_text(QString::fromStdString(spec.title));
    window->set_content_size(spec.width, spec.height);
    if (spec.center) {
      if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
      }
    }
    auto* bridge = new PageBridge(*this, *window, [window] { return window->page()->url(); });
    auto* channel = new QWebChannel(window->page());
    channel->registerObject(QStringLiteral("qjHost"), bridge);
    window->page()->setWebChannel(channel);
    windows_[label] = window;
    bridges_[label] = bridge;
    connect(window, &WebWindow::close_requested, this, [this](WebWindow* closing) {
      if (hooks_.window_event) hooks_.window_event(closing->label(), WindowEvent::CloseRequested);
    });
    connect(window, &QObject::destroyed, this, [this, label] {
      windows_.erase(label);
      bridges_.erase(label);
      if (hooks_.window_event) hooks_.window_event(label, WindowEvent::Destroyed);
    });
    // A hidden window's page loads when the window is first shown, so that start-up serves only
    // the visible page.
    window->open_page(QUrl(QString::fromStdString(page_address(spec.url))), !spec.visible);
    emit window_created(window);
  }
}

void Shell::show_start_windows() {
  for (const WindowSpec& spec : config_.windows) {
    if (!spec.visible) continue;
    if (WebWindow* shown = window(QString::fromStdString(spec.label))) shown->show();
  }
}

WebWindow* Shell::window(const QString& label) const {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

void Shell::broadcast(const QString& name, const nlohmann::json& payload) {
  const QString text = QString::fromStdString(
      payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  for (auto& [label, bridge] : bridges_) bridge->deliver(name, text);
}

void Shell::destroy_window(WebWindow* window) {
  if (window == nullptr) return;
  window->hide();
  window->deleteLater();
}

}  // namespace qj::shell
