#include "services/UrlOpener.h"

#include <QProcess>
#include <QStringList>

namespace services {

UrlOpener& UrlOpener::shared()
{
    static UrlOpener instance;
    return instance;
}

UrlOpener::UrlOpener()
    : Service("UrlOpener"), launcher_([](const std::string& url) {
          return QProcess::startDetached("xdg-open", QStringList{QString::fromStdString(url)});
      })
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

void UrlOpener::setLauncher(Launcher launcher)
{
    std::lock_guard lock(mutex_);
    launcher_ = std::move(launcher);
}

}  // namespace services
