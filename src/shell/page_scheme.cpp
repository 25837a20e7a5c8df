// Scheme registration and the request handler of the embedded pages.
#include "src/shell/page_scheme.hpp"

#include <QBuffer>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "config/app_config.hpp"

namespace qj::shell {

void register_page_scheme() {
  QWebEngineUrlScheme scheme(QByteArray(kPageScheme.data(), kPageScheme.size()));
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Neither local nor allowed to reach local files: a page of this scheme reads nothing from
  // the disk, whatever document it finds itself in.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

PageRequestFilter::PageRequestFilter(const AssetTable& assets, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), assets_(assets) {}

void PageRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  if (url.isLocalFile()) {
    info.block(true);
    return;
  }
  switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
      break;
    default:
      return;
  }
  // A document made of a style sheet, a script or a data file would be of the pages' origin but
  // without their policy: frames and windows show the pages alone.
  if (url.scheme() != QLatin1String(kPageScheme.data(), kPageScheme.size())) return;
  const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
  if (!assets_.serves_page(
          std::string_view(path.constData(), static_cast<std::size_t>(path.size())))) {
    info.block(true);
  }
}

PageSchemeHandler::PageSchemeHandler(const AssetTable& assets, std::string policy, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), assets_(assets), policy_(std::move(policy)) {}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (url.host() != QString::fromUtf8(kPageHost.data(), static_cast<qsizetype>(kPageHost.size()))) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
  auto served =
      assets_.serve(std::string_view(path.constData(), static_cast<std::size_t>(path.size())));
  if (!served) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  std::string body = served->is_html ? with_policy_meta(served->body, policy_) : served->body;
  auto* buffer = new QBuffer(job);
  buffer->setData(QByteArray::fromStdString(body));
  buffer->open(QIODevice::ReadOnly);
  QByteArray type = QByteArray::fromStdString(served->content_type);
  if (type.startsWith("text/")) type += ";charset=utf-8";
  job->reply(type, buffer);
}

}  // namespace qj::shell
