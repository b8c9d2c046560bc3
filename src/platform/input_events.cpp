#include "platform/input_events.h"

namespace velm {

KeyEvent keyEvent(std::string text) {
    KeyEvent key;
    key.closeRequest = text == kCloseRequestText;
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto first = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
    key.code = first;
    if (first == 255) key.code = text.size() > 1 ? -static_cast<unsigned char>(text[1]) : 0;
    key.text = std::move(text);
    return key;
}

}  // namespace velm
