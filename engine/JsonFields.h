#pragma once
// Data files read field by field. Every error names the file and the field it is about,
// "<file>: field <path>: <what>" (text read without a file name leaves out the file part), and only the
// first error of a file is kept, so a loader can chain its reads and report what went wrong first.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace q {

class JsonFile;

// One field of a data file: a value, or nothing when the file leaves the field out.
class JsonField {
public:
    enum Need { Optional, Required };

    bool present() const { return value_ != nullptr; }
    const nlohmann::json& operator*() const { return *value_; }
    const nlohmann::json* operator->() const { return value_; }
    const std::string& path() const { return path_; }

    // A member ("stock.size") or a list item ("prizes[2]"); absent when this is not an object or a list.
    JsonField operator[](const std::string& key) const;
    JsonField operator[](size_t index) const;
    // The items of a list, 0 for anything else.
    size_t size() const;

    // Records "field <path>: <what>" for the file; always false.
    bool Fail(const std::string& what) const;
    // Fails with `what` unless `ok`.
    bool Check(bool ok, const std::string& what) const { return ok || Fail(what); }

    // The typed reads: a present field of the right kind goes to `out`; an absent optional one leaves `out`
    // as it was; anything else fails with a message saying what was expected and what was found.
    bool Object(Need need = Optional) const;
    // A list of `minItems` to `maxItems` items; `what` is the message when it is not.
    bool List(size_t minItems, size_t maxItems, const std::string& what, Need need = Optional) const;
    bool Int(int32_t& out, int64_t lo, int64_t hi, Need need = Optional) const;
    bool Number(float& out, double lo, double hi, Need need = Optional) const;
    bool Number(double& out, double lo, double hi, Need need = Optional) const;
    bool Bool(bool& out, Need need = Optional) const;
    bool Text(std::string& out, Need need = Optional, bool mayBeEmpty = false) const;
    template <typename E>
    bool Enum(E& out, std::initializer_list<std::pair<const char*, E>> names, Need need = Optional) const {
        if (!value_) return Absent(need);
        if (value_->is_string())
            for (const auto& [name, v] : names)
                if (value_->get<std::string>() == name) {
                    out = v;
                    return true;
                }
        std::string all;
        for (const auto& [name, v] : names) all += std::string(all.empty() ? "" : ", ") + name;
        return Fail("expected one of " + all + ", got " + value_->dump());
    }

private:
    friend class JsonFile;
    JsonField(JsonFile* file, const nlohmann::json* value, std::string path)
        : file_(file), value_(value), path_(std::move(path)) {}
    bool Absent(Need need) const { return need == Optional || Fail("missing"); }
    bool ReadNumber(double& out, double lo, double hi, Need need) const;

    JsonFile* file_;
    const nlohmann::json* value_;
    std::string path_;
};

// A data file: its name, its parsed text and the first error found in it.
class JsonFile {
public:
    explicit JsonFile(std::string name) : name_(std::move(name)) {}

    // Reads the file called `name`: false with "<name>: cannot be read" or "<name>: not valid JSON (...)".
    bool Load();
    // Parses `text` as the file's content.
    bool Parse(const std::string& text);

    // The whole document; it must be an object for any field to be present.
    JsonField Root() { return JsonField(this, &doc_, ""); }
    // Records "<name>: <what>" unless an error was recorded before; always false.
    bool Fail(const std::string& what);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::string error_;
    nlohmann::json doc_;
};

}  // namespace q
