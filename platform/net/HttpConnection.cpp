/*
 * Runs one HTTP GET through Qt's network manager on the main thread and reports its head, body
 * chunks and end or failure to callbacks. A Transfer keeps itself alive while its reply runs, and
 * the reply's signals drive it. Metadata sends the response head once, data is pumped out in
 * chunks with only a bounded amount waiting on the main queue, and finished checks the answer and
 * the body length. Every report goes through post(), so callbacks run later on the main queue, in
 * order, and none after cancel().
 */
#include "net/HttpConnection.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "dispatch/Dispatch.h"

namespace net {

namespace {

// How much of the body waits at most in the reply and on the main queue; the
// reply stops reading the socket while its buffer is full.
constexpr qint64 kReadBufferSize = 1 << 20;
// Each read from the reply takes at most 256 KiB. Pumping pauses once 1 MiB has been posted but
// not yet handed to the data callback.
constexpr qint64 kChunkSize = 256 << 10;
constexpr qint64 kMaximumInFlight = 1 << 20;

// One manager per application object, on the main thread; it goes with the application.
QNetworkAccessManager* manager()
{
    // QPointer turns null when the application deletes the manager, so a later application object
    // gets a new one.
    static QPointer<QNetworkAccessManager> shared;
    if (!shared)
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    return shared;
}

// Statuses such as 404 arrive as reply errors, but they are answers the caller reads.
bool isAnswerFromServer(QNetworkReply::NetworkError error)
{
    // These ranges of Qt's error values stand for HTTP error statuses, the content errors for
    // client statuses and the server errors for server statuses.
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
    case QNetworkReply::TimeoutError:
        return ErrorCode::TimedOut;
    default:
        return ErrorCode::TransferFailed;
    }
}

QNetworkRequest requestFor(const QUrl& url)
{
    QNetworkRequest request(url);
    // The cache is neither read nor written, so every request goes to the network.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The announced length then counts the bytes that arrive.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

bool isRedirection(int status)
{
    return status >= 300 && status < 400;
}

std::string millisecondsText(std::chrono::milliseconds duration)
{
    return std::to_string(duration.count()) + " ms";
}

}  // namespace

struct HttpConnection::Transfer : std::enable_shared_from_this<Transfer> {
    Transfer(std::string url, HttpCallbacks callbacks, const HttpOptions& options)
        : url(std::move(url)), callbacks(std::move(callbacks)), options(options)
    {
    }

    void begin(const QUrl& address)
    {
        // The transfer holds itself until release(), so it runs on after the caller drops its
        // HttpConnection.
        keepAlive = shared_from_this();
        reply = manager()->get(requestFor(address));
        reply->setReadBufferSize(kReadBufferSize);
        // Every connection uses listener as its context, so release() can cut just these. A
        // redirect clears responseSent, so the head of the address redirected to can be sent.
        QObject::connect(reply, &QNetworkReply::redirected, &listener, [this](const QUrl&) {
            responseSent = false;
            heardFromServer();
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &listener, [this] {
            heardFromServer();
            sendResponseOnce();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &listener, [this] {
            heardFromServer();
            pump();
        });
        QObject::connect(reply, &QNetworkReply::finished, &listener, [this] { end(); });
        arm(idleTimer, options.idleTimeout, ErrorCode::TimedOut,
            "no byte arrived for " + millisecondsText(options.idleTimeout));
        arm(deadlineTimer, options.deadline, ErrorCode::DeadlineExceeded,
            "not done within " + millisecondsText(options.deadline));
    }

    // Qt's own transfer timeout stops counting after a redirect; these hold for the whole request.
    void arm(QTimer& timer, std::chrono::milliseconds interval, ErrorCode code, const std::string& what)
    {
        timer.setSingleShot(true);
        timer.setInterval(interval);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, code, what] { stop(code, what); });
        timer.start();
    }

    void heardFromServer() { idleTimer.start(); }

    // Hands the body on in chunks while little of it waits on the main queue; the
    // rest stays in the reply. `drain` takes all of it, as at the end.
    void pump(bool drain = false)
    {
        sendResponseOnce();
        // Stops when the reply is gone, when kMaximumInFlight or more bytes wait on the queue, or
        // when the reply holds nothing. Each delivered chunk pumps again, so reading resumes as
        // the callback keeps up.
        while (reply && (drain || inFlight < kMaximumInFlight) && reply->bytesAvailable() > 0) {
            const QByteArray bytes = reply->read(kChunkSize);
            received += bytes.size();
            // For example, with a limit of 1000, chunks of 600 and 500 make received 1100, and the
            // transfer stops before the second chunk is posted.
            if (received > options.maximumBodySize) {
                stop(ErrorCode::TooLarge, "the body goes past " + std::to_string(options.maximumBodySize) + " bytes");
                return;
            }
            inFlight += bytes.size();
            post([chunk = std::vector<std::uint8_t>(bytes.begin(), bytes.end())](Transfer& self) {
                self.inFlight -= std::int64_t(chunk.size());
                if (self.callbacks.data)
                    self.callbacks.data(chunk);
                if (self.reply)
                    self.pump();
            });
        }
    }

    void sendResponseOnce()
    {
        if (responseSent || !reply)
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A redirect being followed is no answer yet.
        if (!status.isValid() || (isRedirection(status.toInt()) && reply->isRunning()))
            return;
        responseSent = true;
        // From here received counts only the body of the answer whose head is sent.
        received = 0;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        response.statusCode = status.toInt();
        response.expectedContentLength = length.isValid() ? length.toLongLong() : -1;
        response.url = reply->url().toString().toStdString();
        post([head = response](Transfer& self) {
            if (self.callbacks.response)
                self.callbacks.response(head);
        });
        // The head is posted before the stop, so the caller gets the response first and then the
        // TooLarge failure.
        if (response.expectedContentLength > options.maximumBodySize)
            stop(ErrorCode::TooLarge, "the server announces " + std::to_string(response.expectedContentLength) +
                                          " bytes, more than " + std::to_string(options.maximumBodySize));
    }

    void end()
    {
        // Error statuses still carry a body the caller reads, so answered replies drain what is
        // left before the length is judged.
        const auto error = reply->error();
        const bool answered = error == QNetworkReply::NoError || isAnswerFromServer(error);
        if (answered)
            pump(true);
        // Draining can stop the transfer for a body too large; that stop has already reported and
        // released the reply.
        if (!reply)
            return;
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
        // For example, a 1000-byte answer whose connection breaks after 400 bytes is reported as
        // ShortBody, not TransferFailed.
        return code == ErrorCode::TransferFailed && isCutShort() ? ErrorCode::ShortBody : code;
    }

    bool isCutShort() const
    {
        // With no announced length (-1), no body counts as short.
        return responseSent && response.expectedContentLength >= 0 && received != response.expectedContentLength;
    }

    std::string shortfall() const
    {
        return "the body ended after " + std::to_string(received) + " of " +
               std::to_string(response.expectedContentLength) + " bytes";
    }

    void stop(ErrorCode code, const std::string& what)
    {
        fail(code, what);
        release();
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
        // The captured shared pointer keeps the transfer alive until the report runs, even after
        // release() drops keepAlive.
        dispatch::async(dispatch::mainQueue(), [self = shared_from_this(), report = std::move(report)] {
            if (!self->cancelled)
                report(*self);
        });
    }

    void release()
    {
        idleTimer.stop();
        deadlineTimer.stop();
        if (reply) {
            // Only ours: the reply's own links carry the abort to the network thread,
            // which otherwise keeps the connection and, after six, queues every request.
            QObject::disconnect(reply, nullptr, &listener, nullptr);
            reply->abort();
            reply->deleteLater();
            reply = nullptr;
        }
        // From here the transfer lives only through its HttpConnection and the reports still
        // queued.
        keepAlive.reset();
    }

    // Body bytes posted but not yet delivered, plus those still unread in the reply.
    std::int64_t bufferedBytes() const { return inFlight + (reply ? reply->bytesAvailable() : 0); }

    const std::string url;
    const HttpCallbacks callbacks;
    const HttpOptions options;
    QNetworkReply* reply = nullptr;
    // The receiver of the reply's signals.
    QObject listener;
    QTimer idleTimer;
    QTimer deadlineTimer;
    HttpResponse response;
    bool responseSent = false;
    std::int64_t received = 0;
    std::int64_t inFlight = 0;
    bool cancelled = false;
    std::shared_ptr<Transfer> keepAlive;
};

std::shared_ptr<HttpConnection> HttpConnection::start(const std::string& url, HttpCallbacks callbacks,
                                                      const HttpOptions& options)
{
    auto transfer = std::make_shared<Transfer>(url, std::move(callbacks), options);
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    // An address that is no http or https address, or a missing application object, is reported
    // through post() like any other failure, so the failure callback runs after start() returns.
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https") || address.host().isEmpty())
        transfer->fail(ErrorCode::InvalidURL, "not an http address");
    else if (!QCoreApplication::instance())
        transfer->fail(ErrorCode::NoEventLoop, "no application object runs the main thread's events");
    else
        transfer->begin(address);
    return std::shared_ptr<HttpConnection>(new HttpConnection(std::move(transfer)));
}

HttpConnection::HttpConnection(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer))
{
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::cancel()
{
    // Setting cancelled before release() silences every report, including those already queued.
    transfer_->cancelled = true;
    transfer_->release();
}

bool HttpConnection::isRunning() const
{
    // True from begin() until release(); a transfer refused in start() never has a reply.
    return transfer_->reply != nullptr;
}

std::int64_t HttpConnection::bufferedBytes() const
{
    return transfer_->bufferedBytes();
}

}  // namespace net
