// The HTTPS exchange: libcurl with certificate and host verification always on, no proxy, no
// redirects and https only, run under a deadline watchdog.
#include "cloud/SignedExchange.h"

#include "cloud/DetachedThread.h"

#include "platform/SecureRandom.h"

#include <curl/curl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace OX4Net
{
namespace
{
// The static's initialiser runs once per process, even when threads arrive together, and its
// outcome is kept: after a failed set-up later calls return false without another try.
bool prepareExchanges()
{
    static const bool ready = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// The unsigned difference read as signed stays right when the millisecond counter wraps, as long
// as the two times are less than 2^31 ms apart: with a deadline of 0x10, a counter of 0xFFFFFF00
// gives -272, not yet due, and 0x20 gives 16, passed.
bool deadlinePassed (juce::uint32 deadline) noexcept
{
    return static_cast<juce::int32> (juce::Time::getMillisecondCounter() - deadline) >= 0;
}

// Watches one exchange from its own thread "OX4_NetWatchdog": when the deadline passes or the
// abort predicate holds it records the verdict and wakes the transfer loop, which then ends
// the transfer. It is stopped by a signal and joined without a time limit, never killed.
class StreamWatchdog
{
public:
    enum Verdict { none = 0, deadline = 1, aborted = 2 };

    // The predicate is kept by reference and the multi handle as a bare pointer, so both must
    // outlive this object. The thread starts in the body, when the members it uses are built.
    StreamWatchdog (CURLM* multiToWake, juce::uint32 deadlineMs, const AbortPredicate& predicate)
        : multi (multiToWake), deadlineMs (deadlineMs), shouldAbort (predicate)
    {
        thread = std::thread ([this] { run(); });
    }

    ~StreamWatchdog()
    {
        {
            // exitRequested is a plain bool, so it is written under the mutex that run() reads it
            // under. The lock must be released before the join: run() needs it to return from its
            // wait.
            const std::lock_guard<std::mutex> lock (mutex);
            exitRequested = true;
        }
        wake.notify_all();
        thread.join();
    }

    int getVerdict() const noexcept { return verdict.load(); }

private:
    void run()
    {
        pthread_setname_np (pthread_self(), "OX4_NetWatchdog");
        std::unique_lock<std::mutex> lock (mutex);

        while (! exitRequested)
        {
            int reached = none;

            if (shouldAbort && shouldAbort())
                reached = aborted;
            else if (deadlinePassed (deadlineMs))
                reached = deadline;

            if (reached != none)
            {
                // The verdict is stored before the wake-up, so the loop finds it when
                // curl_multi_poll returns. A wake-up that comes while the loop is not polling
                // makes its next poll return at once.
                verdict.exchange (reached);
                curl_multi_wakeup (multi);
                return;
            }

            wake.wait_for (lock, std::chrono::milliseconds (25));
        }
    }

    CURLM* multi;
    const juce::uint32 deadlineMs;
    const AbortPredicate& shouldAbort;
    std::atomic<int> verdict { none };
    std::mutex mutex;
    std::condition_variable wake;
    bool exitRequested = false;
    std::thread thread;
};

// What the transfer collects, and the outcome that a callback decided.
struct Transfer
{
    juce::int64 maxReplyBytes = 0;
    HeaderList headers;
    juce::MemoryBlock body;
    bool tooLarge = false;
    CURL* easy = nullptr;
};

// libcurl hands over one header line per call, not NUL-terminated. "X-A: b" is stored as "X-A" and
// " b", blank kept; verifySignedReply trims what it reads. A line without a colon, or starting
// with one, is dropped.
size_t onHeader (char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*> (user);
    const auto length = size * count;
    const auto line = juce::String::fromUTF8 (data, static_cast<int> (length)).trimEnd();

    if (line.startsWith ("HTTP/"))
    {
        transfer.headers.clear(); // a new response (after an interim one) starts its own header block
    }
    else if (line.isEmpty())
    {
        // The blank line ends a header block, so an announced length over the limit stops the
        // transfer before its body is collected. Without a Content-Length the value is -1 and
        // onBody alone enforces the limit.
        curl_off_t announced = -1;

        if (curl_easy_getinfo (transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK
            && announced > transfer.maxReplyBytes)
        {
            transfer.tooLarge = true;
            return 0;
        }
    }
    else if (const int colon = line.indexOfChar (':'); colon > 0)
    {
        transfer.headers.emplace_back (line.substring (0, colon), line.substring (colon + 1));
    }

    return length;
}

size_t onBody (char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*> (user);
    const auto length = size * count;

    // Checked before appending, so the body never grows past the limit: with 65536 allowed and
    // 60000 held, a piece of 5536 fits and one of 5537 is refused. Returning less than length
    // makes libcurl fail the transfer; tooLarge keeps the reason.
    if (static_cast<juce::int64> (transfer.body.getSize() + length) > transfer.maxReplyBytes)
    {
        transfer.tooLarge = true;
        return 0;
    }

    transfer.body.append (data, length);
    return length;
}

struct ProgressGate
{
    const AbortPredicate* shouldAbort;
    const StreamWatchdog* watchdog;
    juce::uint32 deadlineMs;
};

// A non-zero result ends the transfer with CURLE_ABORTED_BY_CALLBACK, so it can also stop inside
// curl_multi_perform, between the checks of the loop in sendSignedRequest.
int onProgress (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& gate = *static_cast<ProgressGate*> (user);
    const bool stop = gate.watchdog->getVerdict() != StreamWatchdog::none
                      || (*gate.shouldAbort && (*gate.shouldAbort)()) || deadlinePassed (gate.deadlineMs);
    return stop ? 1 : 0;
}

struct CurlHandles
{
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    curl_slist* headers = nullptr;

    // Order matters: easy leaves multi before either is cleaned up, and the header list goes last
    // because libcurl uses it without copying.
    ~CurlHandles()
    {
        if (multi != nullptr && easy != nullptr)
            curl_multi_remove_handle (multi, easy);
        if (easy != nullptr)
            curl_easy_cleanup (easy);
        if (multi != nullptr)
            curl_multi_cleanup (multi);
        curl_slist_free_all (headers);
    }
};

// A control character in a header value (a CR or LF in a token, say) would end its line early
// and put text of the caller's into the request as headers of its own.
bool hasControlCharacter (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c < 32 || c == 127)
            return true;

    return false;
}

// 16 random bytes become 32 lower-case hex digits without separators (group size 0), the form
// isHexNonce requires.
juce::String makeNonce (bool& ok)
{
    unsigned char bytes[16];
    ok = OX4Platform::fillRandomBytes (bytes, sizeof (bytes));
    return ok ? juce::String::toHexString (bytes, sizeof (bytes), 0) : juce::String();
}

// The caller's trust anchor as a private temporary file: libcurl's GnuTLS back end reads
// authorities only from files. Removed when the exchange ends.
class AnchorFile
{
public:
    explicit AnchorFile (const juce::String& pem)
    {
        if (pem.isEmpty())
            return;

        char pattern[] = "/tmp/ox4-anchor-XXXXXX";
        const int fd = mkstemp (pattern); // mode 0600

        if (fd < 0)
            return;

        // Set before the write, so the destructor removes the file even when writing fails.
        path = pattern;
        const std::string text (pem.toRawUTF8());
        // A short write or a failed close leaves ok false, and configure then refuses the exchange
        // rather than use a truncated certificate list.
        ok = write (fd, text.data(), text.size()) == static_cast<ssize_t> (text.size());
        ok = close (fd) == 0 && ok;
    }

    ~AnchorFile()
    {
        if (! path.empty())
            unlink (path.c_str());
    }

    bool isUsable() const noexcept { return ok; }
    const char* getPath() const noexcept { return path.c_str(); }

private:
    std::string path;
    bool ok = false;
};

// Sets everything the transfer needs; false when a setting that verification depends on is
// not available, so that the exchange never runs with weaker checks than asked for.
bool configure (CURL* easy, const Request& request, const std::string& body, curl_slist* headers, Transfer& transfer,
                ProgressGate& gate, const AnchorFile& anchor)
{
    bool secure = curl_easy_setopt (easy, CURLOPT_URL, request.url.toRawUTF8()) == CURLE_OK
                  && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK
                  && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
                  && curl_easy_setopt (easy, CURLOPT_PROXY, "") == CURLE_OK // the environment's proxy settings are not used
                  && curl_easy_setopt (easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
                  && curl_easy_setopt (easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;

    if (request.service.trustAnchorPem.isNotEmpty())
        secure = secure && anchor.isUsable()
                 && curl_easy_setopt (easy, CURLOPT_CAINFO, anchor.getPath()) == CURLE_OK
                 && curl_easy_setopt (easy, CURLOPT_CAPATH, nullptr) == CURLE_OK; // only the given authorities

    curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
    // Zero would select libcurl's own default connect timeout, hence at least 1.
    curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (juce::jmax (1, request.timeoutMs)));
    curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt (easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt (easy, CURLOPT_WRITEDATA, &transfer);
    // onProgress depends on this: libcurl does not call it unless the option is 0.
    curl_easy_setopt (easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt (easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt (easy, CURLOPT_XFERINFODATA, &gate);

    if (request.isPost)
    {
        curl_easy_setopt (easy, CURLOPT_POST, 1L);
        curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t> (body.size()));
        // libcurl keeps this pointer and does not copy the body, so the caller's string must live
        // until the transfer ends.
        curl_easy_setopt (easy, CURLOPT_POSTFIELDS, body.data());
    }
    else
    {
        curl_easy_setopt (easy, CURLOPT_HTTPGET, 1L);
    }

    return secure;
}
} // namespace

bool runExchangeThread (std::function<void()> job, const char* threadName)
{
    return prepareExchanges() && runDetachedNamed (threadName, std::move (job));
}

// Runs the checks that need no network, then the transfer under the watchdog, then turns a failed
// outcome into an error code. Only verifySignedReply, the last step, can return a reply whose
// failed is 0.
Reply sendSignedRequest (const Request& request, const AbortPredicate& shouldAbort)
{
    bool haveNonce = false;
    const auto nonce = makeNonce (haveNonce);

    if (! haveNonce)
        return makeErrorReply ("no_rng", 0);

    if (shouldAbort && shouldAbort())
        return makeErrorReply ("aborted", 0);

    // Lines that do not apply stay empty and are skipped when the list is built. "Expect:" without
    // a value removes libcurl's own header, so a larger POST does not wait for a 100 Continue
    // reply.
    const juce::StringArray headerLines { "X-KORR-Nonce: " + nonce,
                                          request.isPost ? juce::String ("Content-Type: application/json") : juce::String(),
                                          request.bearerToken.isNotEmpty() ? "Authorization: Bearer " + request.bearerToken
                                                                           : juce::String(),
                                          juce::String ("Expect:") };

    for (const auto& line : headerLines)
        if (hasControlCharacter (line))
            return makeErrorReply ("bad_header", 0);

    if (! prepareExchanges())
        return makeErrorReply ("connect_failed", 0);

    CurlHandles curl;

    if (curl.easy == nullptr || curl.multi == nullptr)
        return makeErrorReply ("connect_failed", 0);

    for (const auto& line : headerLines)
        if (line.isNotEmpty())
            curl.headers = curl_slist_append (curl.headers, line.toRawUTF8());

    const auto deadlineMs = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, request.timeoutMs));
    const std::string body (request.body.toRawUTF8(), request.body.getNumBytesAsUTF8());
    const AnchorFile anchor (request.service.trustAnchorPem);

    Transfer transfer;
    transfer.maxReplyBytes = request.maxReplyBytes;
    transfer.easy = curl.easy;

    int verdict = StreamWatchdog::none;
    CURLcode result = CURLE_OK;
    bool abortedHere = false, timedOutHere = false;

    {
        // The enclosing block joins the watchdog before the curl handles are freed, also on the
        // early return, since its thread may still call curl_multi_wakeup.
        StreamWatchdog watchdog (curl.multi, deadlineMs, shouldAbort);
        ProgressGate gate { &shouldAbort, &watchdog, deadlineMs };
        if (! configure (curl.easy, request, body, curl.headers, transfer, gate, anchor))
            return makeErrorReply ("connect_failed", 0);

        curl_multi_add_handle (curl.multi, curl.easy);

        for (;;)
        {
            int running = 0;
            curl_multi_perform (curl.multi, &running);

            if (running == 0)
            {
                int queued = 0;

                while (auto* info = curl_multi_info_read (curl.multi, &queued))
                    if (info->msg == CURLMSG_DONE)
                        result = info->data.result;
                break;
            }

            if (watchdog.getVerdict() != StreamWatchdog::none)
                break;

            if (shouldAbort && shouldAbort())
            {
                abortedHere = true;
                break;
            }

            if (deadlinePassed (deadlineMs))
            {
                timedOutHere = true;
                break;
            }

            // Waits up to a second for socket activity, but the watchdog looks every 25 ms and
            // wakes it, so an abort or deadline need not wait out the second.
            curl_multi_poll (curl.multi, nullptr, 0, 1000, nullptr);
        }

        verdict = watchdog.getVerdict();
    }

    long status = 0;
    curl_easy_getinfo (curl.easy, CURLINFO_RESPONSE_CODE, &status);
    const int httpStatus = static_cast<int> (status);

    // Only connect_failed and timeout are marked transient here; the returns before the transfer
    // leave transient false, even for connect_failed.
    auto failure = [&] (const char* code) {
        auto reply = makeErrorReply (code, httpStatus);
        reply.transient = reply.error == "connect_failed" || reply.error == "timeout";
        return reply;
    };

    // Comes first, since the callback's refusal shows in result only as a general libcurl error,
    // which would otherwise end as read_failed.
    if (transfer.tooLarge)
        return failure ("too_large");
    if (verdict == StreamWatchdog::deadline || timedOutHere)
        return failure ("timeout");
    if (verdict == StreamWatchdog::aborted || abortedHere)
        return failure ("aborted");

    // onProgress may have stopped the transfer before the watchdog recorded a verdict, so the
    // cause is asked for again: aborted if the predicate holds now, otherwise the deadline.
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return failure (shouldAbort && shouldAbort() ? "aborted" : "timeout");

    if (result != CURLE_OK)
    {
        if (result == CURLE_OPERATION_TIMEDOUT || deadlinePassed (deadlineMs))
            return failure ("timeout");
        // Status 0 means that no response arrived; a connection lost after a 200 is read_failed
        // and so not transient.
        return failure (httpStatus == 0 ? "connect_failed" : "read_failed");
    }

    return verifySignedReply (request.isPost ? "POST" : "GET", requestPathOf (request.url), nonce, httpStatus,
                              transfer.headers, transfer.body.getData(), transfer.body.getSize(),
                              request.bearerToken, request.service.publicKeyHex);
}
} // namespace OX4Net
