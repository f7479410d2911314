#include "net/HttpConnection.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "dispatch/Dispatch.h"

namespace net {

namespace {

// One manager per application object, on the main thread; it goes with the application.
QNetworkAccessManager* manager()
{
    static QPointer<QNetworkAccessManager> shared;
    if (!shared)
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    return shared;
}

// Statuses such as 404 arrive as reply errors, but they are answers the caller reads.
bool isAnswerFromServer(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

ErrorCode codeOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return ErrorCode::ConnectionFailed;
    // The manager cancels a reply whose transfer timeout ran out.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return ErrorCode::TimedOut;
    default:
        return ErrorCode::TransferFailed;
    }
}

QNetworkRequest requestFor(const QUrl& url, const HttpOptions& options)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The announced length then counts the bytes that arrive.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(int(options.idleTimeout.count()));
    return request;
}

}  // namespace

struct HttpConnection::Transfer : std::enable_shared_from_this<Transfer> {
    Transfer(std::string url, HttpCallbacks callbacks) : url(std::move(url)), callbacks(std::move(callbacks)) {}

    void begin(const QUrl& address, const HttpOptions& options)
    {
        keepAlive = shared_from_this();
        reply = manager()->get(requestFor(address, options));
        QObject::connect(reply, &QNetworkReply::redirected, reply, [this](const QUrl&) { responseSent = false; });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { deliverBody(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this] { end(); });
    }

    void deliverBody()
    {
        sendResponseOnce();
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty())
            return;
        received += bytes.size();
        post([chunk = std::vector<std::uint8_t>(bytes.begin(), bytes.end())](Transfer& self) {
            if (self.callbacks.data)
                self.callbacks.data(chunk);
        });
    }

    void sendResponseOnce()
    {
        if (responseSent)
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        responseSent = true;
        received = 0;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        response.statusCode = status.toInt();
        response.expectedContentLength = length.isValid() ? length.toLongLong() : -1;
        response.url = reply->url().toString().toStdString();
        post([head = response](Transfer& self) {
            if (self.callbacks.response)
                self.callbacks.response(head);
        });
    }

    void end()
    {
        const auto error = reply->error();
        const bool answered = error == QNetworkReply::NoError || isAnswerFromServer(error);
        if (answered)
            deliverBody();
        if (!answered)
            fail(failureCode(error), reply->errorString().toStdString());
        else if (!responseSent)
            fail(ErrorCode::TransferFailed, "no HTTP answer");
        else if (isCutShort())
            fail(ErrorCode::ShortBody, shortfall());
        else
            post([](Transfer& self) {
                if (self.callbacks.finish)
                    self.callbacks.finish();
            });
        release();
    }

    // A connection closed before the announced end is a short body, not a broken transfer.
    ErrorCode failureCode(QNetworkReply::NetworkError error) const
    {
        const ErrorCode code = codeOf(error);
        return code == ErrorCode::TransferFailed && isCutShort() ? ErrorCode::ShortBody : code;
    }

    bool isCutShort() const
    {
        return responseSent && response.expectedContentLength >= 0 && received != response.expectedContentLength;
    }

    std::string shortfall() const
    {
        return "the body ended after " + std::to_string(received) + " of " +
               std::to_string(response.expectedContentLength) + " bytes";
    }

    void fail(ErrorCode code, const std::string& what)
    {
        post([failure = Error{code, url + ": " + what}](Transfer& self) {
            if (self.callbacks.failure)
                self.callbacks.failure(failure);
        });
    }

    // Later than now, in order, and never after a cancel.
    void post(std::function<void(Transfer&)> report)
    {
        dispatch::async(dispatch::mainQueue(), [self = shared_from_this(), report = std::move(report)] {
            if (!self->cancelled)
                report(*self);
        });
    }

    void release()
    {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
            reply = nullptr;
        }
        keepAlive.reset();
    }

    const std::string url;
    const HttpCallbacks callbacks;
    QNetworkReply* reply = nullptr;
    HttpResponse response;
    bool responseSent = false;
    std::int64_t received = 0;
    bool cancelled = false;
    std::shared_ptr<Transfer> keepAlive;
};

std::shared_ptr<HttpConnection> HttpConnection::start(const std::string& url, HttpCallbacks callbacks,
                                                      const HttpOptions& options)
{
    auto transfer = std::make_shared<Transfer>(url, std::move(callbacks));
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https") || address.host().isEmpty())
        transfer->fail(ErrorCode::InvalidURL, "not an http address");
    else if (!QCoreApplication::instance())
        transfer->fail(ErrorCode::NoEventLoop, "no application object runs the main thread's events");
    else
        transfer->begin(address, options);
    return std::shared_ptr<HttpConnection>(new HttpConnection(std::move(transfer)));
}

HttpConnection::HttpConnection(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer))
{
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::cancel()
{
    transfer_->cancelled = true;
    transfer_->release();
}

bool HttpConnection::isRunning() const
{
    return transfer_->reply != nullptr;
}

}  // namespace net
