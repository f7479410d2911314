#include "services/UrlOpener.h"

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace services {

namespace {

constexpr int kQueryTimeoutMs = 3000;

bool desktopHasHandler(const std::string& scheme)
{
    QProcess query;
    query.start("xdg-mime", {"query", "default", "x-scheme-handler/" + QString::fromStdString(scheme)});
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

UrlOpener& UrlOpener::shared()
{
    static UrlOpener instance;
    return instance;
}

UrlOpener::UrlOpener()
    : Service("UrlOpener"),
      launcher_([](const std::string& url) {
          return QProcess::startDetached("xdg-open", QStringList{QString::fromStdString(url)});
      }),
      schemeQuery_(desktopHasHandler)
{
}

bool UrlOpener::openURL(const std::string& url)
{
    Launcher launcher;
    {
        std::lock_guard lock(mutex_);
        launcher = launcher_;
    }
    const bool opened = launcher(url);
    recordAlways({"url", url, {{"opened", opened ? "1" : "0"}}});
    return opened;
}

bool UrlOpener::canOpenURL(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const std::string scheme = parsed.scheme().toLower().toStdString();
    if (!parsed.isValid() || scheme.empty())
        return false;
    if (scheme == "http" || scheme == "https")
        return true;
    SchemeQuery query;
    {
        std::lock_guard lock(mutex_);
        query = schemeQuery_;
    }
    return query && query(scheme);
}

void UrlOpener::setLauncher(Launcher launcher)
{
    std::lock_guard lock(mutex_);
    launcher_ = std::move(launcher);
}

void UrlOpener::setSchemeQuery(SchemeQuery query)
{
    std::lock_guard lock(mutex_);
    schemeQuery_ = std::move(query);
}

}  // namespace services
