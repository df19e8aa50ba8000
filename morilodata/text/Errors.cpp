/*
 * Builds the Shift-JIS texts of the core's errors by joining fixed fragments, spelled as octal
 * escapes, with the caller's text, index, path or reason. The constructors put those parts in
 * unchanged, so they must already be Shift-JIS. SystemErrorReason produces such a reason from an
 * errno value, and ErrorMessage gets the text back from a caught exception.
 */
#include "text/Errors.h"

#include "text/Cp932.h"
#include "text/IntConv.h"

#include <system_error>

namespace morilo {

namespace {

// "' は整数ではありません"
constexpr const char* NotAnIntegerTail =
    "' \202\315\220\256\220\224\202\305\202\315\202\240\202\350\202\334\202\271\202\361";
// "リストのインデックスが範囲を超えています ("
constexpr const char* IndexOutOfRangeHead =
    "\203\212\203X\203g\202\314\203C\203\223\203f\203b\203N\203X\202\252\224\315\210\315\202\360"
    "\222\264\202\246\202\304\202\242\202\334\202\267 (";
// "ファイル \""
constexpr const char* FileHead = "\203t\203@\203C\203\213 \"";
// "\" は開けません。"
constexpr const char* CannotOpenTail = "\" \202\315\212J\202\257\202\334\202\271\202\361\201B";
// "\" を作成できません。"
constexpr const char* CannotCreateTail =
    "\" \202\360\215\354\220\254\202\305\202\253\202\334\202\271\202\361\201B";

} // namespace

EConvertError::EConvertError(const std::string& text)
    : EMoriloError("'" + text + NotAnIntegerTail) {}

// Index 3 gives a message that ends in "(3)".
EListError::EListError(int64_t index) : EMoriloError(IndexOutOfRangeHead + IntToStr(index) + ")") {}

EFOpenError::EFOpenError(const std::string& path, const std::string& reason)
    : EMoriloError(FileHead + path + CannotOpenTail + reason) {}

EFCreateError::EFCreateError(const std::string& path, const std::string& reason)
    : EMoriloError(FileHead + path + CannotCreateTail + reason) {}

std::string ErrorMessage(const std::exception& error) {
    // An exception from the standard library, such as std::bad_alloc, fails this cast and falls
    // through to what().
    if (const auto* own = dynamic_cast<const EMoriloError*>(&error))
        return own->Message();
    return error.what();
}

std::string SystemErrorReason(int errorNumber) {
    return Utf8ToCp932(std::generic_category().message(errorNumber));
}

} // namespace morilo
