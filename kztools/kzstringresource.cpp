/*
 * Stores a string resource's body as one string, written and read symmetrically.
 */
#include "kztools/inc/kzstringresource.h"

#include "kztools/inc/kzbytebuffer.h"

void KzStringResource::readBody(KzByteBuffer& buffer) {
    buffer.readString(m_text);
}

void KzStringResource::writeBody(KzByteBuffer& buffer) const {
    buffer.writeString(m_text);
}
