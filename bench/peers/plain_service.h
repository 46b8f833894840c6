#pragma once
// What the benchmarks' plain Qt peers need of the service, written for them alone (none of the
// console's code): the signed body of a request and an HTTP exchange with libcurl.
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

namespace plain {

inline std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

inline std::string upperHex(const std::string& bytes) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// The service's signed body: the request as hex, signed with a nonce, the secret and the time.
inline std::string signedBody(const std::string& json, const std::string& secret) {
    unsigned char raw[16];
    RAND_bytes(raw, sizeof raw);
    const std::string nonce = md5Hex(std::string(reinterpret_cast<char*>(raw), sizeof raw));
    const long long timestamp = static_cast<long long>(std::time(nullptr));
    const std::string data = upperHex(json);
    nlohmann::json body;
    body["nonce"] = nonce;
    body["timestamp"] = timestamp;
    body["data"] = data;
    body["sign"] = md5Hex(nonce + secret + std::to_string(timestamp) + data);
    return body.dump();
}

inline size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A GET, or a form POST of `body` when one is given; the reply's body.
inline std::string exchange(const std::string& url, const std::string* body) {
    std::string reply;
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Accept: */*");
    headers = curl_slist_append(headers, "Accept-Language: zh-cn");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (body != nullptr) {
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

}  // namespace plain
