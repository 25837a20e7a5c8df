// Serves the embedded file table on the pages' own secure scheme.
#pragma once

#include <QWebEngineUrlSchemeHandler>

#include <string>

#include "config/asset_table.hpp"

namespace qj::shell {

// Must run before the application object exists.
void register_page_scheme();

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
