// Serves the embedded file table on the pages' own secure scheme.
#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <string>

#include "config/asset_table.hpp"

namespace qj::shell {

// Must run before the application object exists.
void register_page_scheme();

// Refuses local files to every request, and frames, objects and windows on the pages' origin
// that would show anything but one of its HTML pages.
class PageRequestFilter : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  explicit PageRequestFilter(const AssetTable& assets, QObject* parent = nullptr);
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  const AssetTable& assets_;
};

class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  PageSchemeHandler(const AssetTable& assets, std::string policy, QObject* parent = nullptr);
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  const AssetTable& assets_;
  std::string policy_;
};

}  // namespace qj::shell
