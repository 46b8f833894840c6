#pragma once
// The road of every API request: callApi (UI thread) starts a worker that signs and sends the
// request and reads the reply; the reply comes back to the reply routine on the UI thread, in
// the order the exchanges finish.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "service/http_request.h"
#include "service/json/json_document.h"

namespace kd {

// A reply as its routine gets it: the text (UTF-8), and the document read from it on the
// worker, so that the UI thread never parses a reply again.
struct ApiReply {
    std::string text;   // "请求错误" when the exchange failed or the body was no JSON object
    JsonDocument doc;   // the reply when `json`
    bool json = false;  // the text is one JSON object
    // The whole request went out before the exchange ended: a reply that cannot be read (cut,
    // late, too long, no JSON) may hide a change the service carried out.
    bool requestSent = false;
    int httpStatus = 0;  // the reply's HTTP status; 0 when none came
};

// Reads a text that is a reply (a cached one, a test's): `json` and `doc` as the road fills them.
ApiReply parsedReply(std::string text);

// Receives the reply. Runs on the UI thread. A routine whose page has gone just returns.
using ReplyRoutine = std::function<void(ApiReply reply)>;

// Runs a routine on the UI thread and waits for it: synchronous, runs at once when called on
// the UI thread, returns 0 and drops the routine when the UI loop has ended. The app wires it
// to the kit's call-on-UI-thread; without one, routines run on the calling thread.
using UiHandBack = std::function<std::intptr_t(const std::function<std::intptr_t()>&)>;
void setUiHandBack(UiHandBack handBack);

// Runs the routine with the reply through the hand-back (used by every worker of the service).
void handBackReply(const ReplyRoutine& routine, ApiReply reply);

// What a reply routine gets for a reply body, read on the worker: the body when it is one JSON
// object (a UTF-8 byte-order mark in front dropped) with its document, "请求错误" for anything
// else, which takes the network road. `where` names the request in the log.
ApiReply replyOf(std::string_view where, std::string body);
// The same for a whole exchange: a failed one (past the reply bound too) reads as "请求错误",
// and the reply keeps its HTTP status and whether the whole request went out.
ApiReply replyOf(std::string_view where, HttpReply exchange);

// Sends requestJson (compact JSON text) to the API apiName on a new worker thread and returns
// at once. The routine is always called once: with the reply, or with "请求错误" when the
// exchange failed or no worker could be started.
void callApi(std::string apiName, std::string requestJson, ReplyRoutine routine);

// The same for a request too large to write on the UI thread: `writeRequest` makes its text on
// the worker.
void callApi(std::string apiName, std::function<std::string()> writeRequest, ReplyRoutine routine);

// Starts a worker of the service; when no thread can be had, returns false and starts nothing.
bool startServiceWorker(std::function<void()> body);

// Waits until every worker of the service has ended, at most `limit`; true when none is left.
// The app calls it at shut-down, after the UI loop has ended.
bool waitForServiceWorkers(std::chrono::milliseconds limit);

}  // namespace kd
