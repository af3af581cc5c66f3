/*
 * Serializes a DialogTemplate into an in-memory extended dialog template: one header, then one
 * item per control, for the dialog manager to create a dialog from. ImageWriter appends
 * little-endian 16- and 32-bit fields, zero-terminated UTF-16 strings and class atoms to a byte
 * buffer. WriteClass chooses each control's class as an atom or a name. DialogTemplateImage writes
 * the header, the optional font block and the items in the order the format fixes, aligns each
 * item to a DWORD, and packs the bytes into DWORDs.
 */
#include "platform/toolkit/win32/DialogTemplateImage.h"

#include "platform/toolkit/private/Utf16Text.h"

#include <cstdint>
#include <cstring>

namespace {

// The dialog manager's predefined classes, by atom.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kListBoxAtom = 0x0083;
constexpr WORD kComboBoxAtom = 0x0085;
// The comctl32 IP-address control (WC_IPADDRESS).
constexpr wchar_t kIpAddressClass[] = L"SysIPAddress32";

class ImageWriter {
public:
    void Word(WORD value)
    {
        // Low byte first, so 0x1234 is stored as 34 12.
        bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Dword(DWORD value)
    {
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    // Negative coordinates keep their two's-complement bits, so -5 is written as 0xFFFB.
    void Short(int value) { Word(static_cast<WORD>(static_cast<std::int16_t>(value))); }
    void Text(const char* utf8)
    {
        // A null pointer writes an empty string, which is only the terminator.
        for (wchar_t unit : WideFromUtf8(utf8 ? utf8 : ""))
            Word(static_cast<WORD>(unit));
        Word(0);
    }
    void Text(const wchar_t* wide)
    {
        for (; *wide != 0; ++wide)
            Word(static_cast<WORD>(*wide));
        Word(0);
    }
    void Atom(WORD atom)
    {
        // An 0xFFFF word in place of a string tells the reader that the next word is an ordinal.
        Word(0xFFFF);
        Word(atom);
    }
    void AlignDword()
    {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
    }
    std::vector<DWORD> Take()
    {
        // The padding makes the byte count a multiple of four, so the copy fills the DWORD vector
        // exactly: 38 bytes pad to 40 and give 10 DWORDs.
        AlignDword();
        std::vector<DWORD> image(bytes_.size() / 4);
        std::memcpy(image.data(), bytes_.data(), bytes_.size());
        return image;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

void WriteClass(ImageWriter& out, ControlKind kind)
{
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::GroupBox:
        out.Atom(kButtonAtom);
        break;
    case ControlKind::Static:
    case ControlKind::Icon:
        out.Atom(kStaticAtom);
        break;
    case ControlKind::Edit:
        out.Atom(kEditAtom);
        break;
    case ControlKind::ListBox:
        out.Atom(kListBoxAtom);
        break;
    case ControlKind::ComboBox:
        out.Atom(kComboBoxAtom);
        break;
    case ControlKind::IpAddress:
        // This class has no predefined atom, so its name is written as a zero-terminated string.
        out.Text(kIpAddressClass);
        break;
    }
}

} // namespace

std::vector<DWORD> DialogTemplateImage(const DialogTemplate& dialog, bool visible, bool rightToLeft)
{
    ImageWriter out;
    out.Word(1);       // dlgVer
    out.Word(0xFFFF);  // signature: the extended template
    out.Dword(0);      // helpID
    out.Dword(dialog.exStyle);
    // Unless visible is set, WS_VISIBLE is cleared so the dialog is created hidden.
    out.Dword(visible ? dialog.style : dialog.style & ~WS_VISIBLE);
    out.Word(static_cast<WORD>(dialog.controls.size()));
    out.Short(dialog.x);
    out.Short(dialog.y);
    out.Short(dialog.cx);
    out.Short(dialog.cy);
    out.Word(0);  // no menu
    out.Word(0);  // the dialog class
    out.Text(dialog.caption);
    // The font block is present only when DS_SETFONT is in the style, and it is read only in that
    // case.
    if (dialog.style & DS_SETFONT) {
        out.Word(static_cast<WORD>(dialog.pointSize));
        out.Word(400);  // weight: normal
        out.Word(0x0100);  // not italic; charset DEFAULT_CHARSET (1)
        out.Text(dialog.fontFace);
    }
    for (const DialogControlTemplate& control : dialog.controls) {
        // Each item has to start on a DWORD boundary, because the caption, class and title strings
        // before it can end on any word.
        out.AlignDword();
        out.Dword(0);  // helpID
        // Outside right-to-left layouts, a group box's WS_EX_RIGHT is dropped so that its title is
        // drawn on the left.
        const bool leftTitle = control.kind == ControlKind::GroupBox && !rightToLeft;
        out.Dword(leftTitle ? control.exStyle & ~WS_EX_RIGHT : control.exStyle);
        // WS_CHILD is added to every control's style.
        out.Dword(control.style | WS_CHILD);
        out.Short(control.x);
        out.Short(control.y);
        out.Short(control.cx);
        out.Short(control.cy);
        out.Dword(static_cast<DWORD>(control.id));
        WriteClass(out, control.kind);
        // An icon static gets its image from the resource table once created.
        out.Text(control.kind == ControlKind::Icon ? "" : control.text);
        out.Word(0);  // no creation data
    }
    return out.Take();
}
