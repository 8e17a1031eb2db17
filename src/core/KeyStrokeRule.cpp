#include "KeyStrokeRule.h"

namespace core {

StrokeToSend StrokeToSendFor(const KeyStroke& stroke) {
    StrokeToSend send{stroke.key, 0, stroke.modifiers};
    if (stroke.key != Key::Character)
        return send;
    send.codePoint = stroke.character;
    if ((stroke.modifiers & (kControlModifier | kAltModifier)) && send.codePoint >= U'A' &&
        send.codePoint <= U'Z')
        send.codePoint = send.codePoint - U'A' + U'a';
    return send;
}

} // namespace core
