#include "services/UrlOpener.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>

#include "base/Log.h"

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

// xdg-open's error output goes to a file rather than a pipe: the program it
// starts inherits it and may outlive xdg-open.
void openWithDesktop(const std::string& url, UrlOpener::Completion done)
{
    auto errors = std::make_shared<QTemporaryFile>();
    if (!errors->open()) {
        base::log("Could not open %@: no file for xdg-open's errors", url);
        return done(false);
    }
    auto* process = new QProcess();
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(errors->fileName());
    const auto finish = [process, errors, url, done](bool opened) {
        if (!opened) {
            const QByteArray said = errors->readAll().trimmed();
            base::log("xdg-open could not open %@: %@", url,
                      said.isEmpty() ? process->errorString().toStdString() : said.toStdString());
        }
        process->deleteLater();
        done(opened);
    };
    QObject::connect(process, &QProcess::finished, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    process->start("xdg-open", QStringList{QString::fromStdString(url)});
}

}  // namespace

UrlOpener& UrlOpener::shared()
{
    static UrlOpener instance;
    return instance;
}

UrlOpener::UrlOpener()
    : Service("UrlOpener"), launcher_(openWithDesktop), schemeQuery_(desktopHasHandler)
{
}

void UrlOpener::openURL(const std::string& url, Completion completion)
{
    Launcher launcher;
    {
        std::lock_guard lock(mutex_);
        launcher = launcher_;
    }
    launcher(url, [this, url, completion = std::move(completion)](bool opened) {
        recordAlways({"url", url, {{"opened", opened ? "1" : "0"}}});
        if (completion)
            completion(opened);
    });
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
    launcher_ = launcher ? std::move(launcher) : Launcher(openWithDesktop);
}

void UrlOpener::setSchemeQuery(SchemeQuery query)
{
    std::lock_guard lock(mutex_);
    schemeQuery_ = std::move(query);
}

}  // namespace services
