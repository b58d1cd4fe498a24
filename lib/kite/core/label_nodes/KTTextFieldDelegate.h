#pragma once
// Lets its owner veto or take over each step of a text field: every
// operation returns true to stop the field's own behaviour.

namespace kite {

class KTTextFieldTTF;

class KTTextFieldDelegate
{
public:
    virtual ~KTTextFieldDelegate() = default;

    virtual bool onTextFieldAttachWithIME(KTTextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(KTTextFieldTTF* /*sender*/) { return false; }
    /// nLen bytes of text (not 0-terminated); "\n" comes alone, as the end of the input.
    virtual bool onTextFieldInsertText(KTTextFieldTTF* /*sender*/, const char* /*text*/, int /*nLen*/)
    {
        return false;
    }
    /// The bytes of the last character, about to be deleted.
    virtual bool onTextFieldDeleteBackward(KTTextFieldTTF* /*sender*/, const char* /*delText*/, int /*nLen*/)
    {
        return false;
    }
    virtual bool onDraw(KTTextFieldTTF* /*sender*/) { return false; }
};

} // namespace kite
