// The page's requests: Module.velmRequest(word, numbers) calls
// velm_page_request, which hands them to the handler the entry set and
// keeps the answer until the next request, for the JavaScript to copy.
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/browser_platform.h"

namespace velm {
namespace {

struct PageRequests {
    PageRequestHandler handler;
    PageAnswer answer;
};

PageRequests& requests() {
    static PageRequests r;
    return r;
}

EM_JS(void, velm_page_attach, (), {
    Module.velmRequest = function(word, numbers) {
        numbers = numbers || [];
        const wordBytes = lengthBytesUTF8(word) + 1;
        const w = _malloc(wordBytes);
        stringToUTF8(word, w, wordBytes);
        const n = _malloc(8 * Math.max(1, numbers.length));
        HEAPF64.set(numbers, n >> 3);
        const ok = Module._velm_page_request(w, n, numbers.length);
        _free(w);
        _free(n);
        const bytes = HEAPU8.slice(Module._velm_page_answer(), Module._velm_page_answer() + Module._velm_page_answer_size());
        return {ok: ok !== 0, bytes: bytes, text: function() { return new TextDecoder().decode(bytes); }};
    };
});

EM_JS(double, velm_address_seed, (), {
    const m = /[?&]seed=([0-9]+)/.exec(location.search);
    return m ? Number(m[1]) : -1;
});

}  // namespace

std::optional<std::uint64_t> browserAddressSeed() {
    const double seed = velm_address_seed();
    if (seed < 0) return std::nullopt;
    return static_cast<std::uint64_t>(seed);
}

void setPageRequestHandler(PageRequestHandler handler) {
    requests().handler = std::move(handler);
    velm_page_attach();
}

}  // namespace velm

extern "C" {

EMSCRIPTEN_KEEPALIVE int velm_page_request(const char* word, const double* numbers, int count) {
    auto& r = velm::requests();
    r.answer = r.handler ? r.handler(word, {numbers, static_cast<std::size_t>(count)})
                         : velm::PageAnswer{false, "the program is not running"};
    return r.answer.ok ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* velm_page_answer() { return velm::requests().answer.bytes.data(); }

EMSCRIPTEN_KEEPALIVE int velm_page_answer_size() { return static_cast<int>(velm::requests().answer.bytes.size()); }

}  // extern "C"
