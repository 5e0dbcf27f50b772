/*
 * Turns colours, number lists and bound calls into values from JSON, and writes bound calls back.
 * Bad input is reported through the FieldReader instead of being thrown from here, so reading can
 * go on to later entries. Bound calls are read in two stages: the text parts at once, the target
 * and the check of its operation in a callback given to ResolveRef.
 */
#include "engine/core/Field.h"

#include "engine/core/GameObject.h"

#include <cstdio>

namespace pea {

std::string JsonKindName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
    }
}

// The length must be exactly n. Elements are written as they are read, so a bad third element
// leaves the first two in `out`; the colour reader passes a local array for that reason and
// assigns only on success.
bool detail::ReadFloats(const Json& j, float* out, int n, FieldReader& r, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        r.Error(std::string("expected ") + what + " as a list of " + std::to_string(n) + " numbers, found " +
                (j.is_array() ? "a list of " + std::to_string(j.size()) : JsonKindName(j)));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            r.Error(std::string("expected ") + what + " of numbers, element " + std::to_string(i) + " is " +
                    JsonKindName(j[i]));
            return false;
        }
        if (!ReadNumber(out[i], j[i], r)) return false;
    }
    return true;
}

void FieldTraits<Color>::Read(Color& v, const Json& j, FieldReader& r) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned rr, gg, bb, aa = 255;
        // The length is tested first because sscanf would also accept a single digit for the last
        // pair or ignore text after it. "#FF8000" gives 255, 128, 0 with alpha left at 255, which
        // becomes about (1, 0.5, 0, 1).
        if (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &rr, &gg, &bb) == 3) {
        } else if (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &rr, &gg, &bb, &aa) == 4) {
        } else {
            r.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
            return;
        }
        v = Color(rr / 255.f, gg / 255.f, bb / 255.f, aa / 255.f);
        return;
    }
    // Three numbers make an opaque colour. Everything else that is not a string falls to the
    // four-number read below, so a list of two is reported as needing 4 numbers.
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (detail::ReadFloats(j, f, 3, r, "a colour")) v = Color(f[0], f[1], f[2], 1);
        return;
    }
    float f[4];
    if (detail::ReadFloats(j, f, 4, r, "a colour")) v = Color(f[0], f[1], f[2], f[3]);
}

void detail::ReadPersistentCalls(std::vector<PersistentCall>& calls, const Json& j, FieldReader& r) {
    if (!j.is_array()) {
        r.Error("expected a list of calls, found " + JsonKindName(j));
        return;
    }
    calls.clear();
    // The list gets its full size before the loop because the callbacks below keep pointers to its
    // elements. Growing it afterwards could move them and leave those pointers dangling.
    calls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& c = j[i];
        std::string where = "call " + std::to_string(i) + ": ";
        if (!c.is_object() || !c.contains("target") || !c.contains("operation") ||
            !c["operation"].is_string() ||
            (c.contains("argument") && !c["argument"].is_string() && !c["argument"].is_boolean() &&
             !c["argument"].is_number())) {
            // Name the kind only: dumping a deeply nested bad value could exhaust the stack.
            r.Error(where +
                    "expected {\"target\": object, \"operation\": \"Name\", \"argument\": \"text\"}, found " +
                    JsonKindName(c));
            // The rejected entry stays in the list with its default values, so later calls keep
            // the index they have in the JSON.
            continue;
        }
        // An unknown key is reported, but the call is still read.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument")
                r.Error(where + "unknown key \"" + it.key() + "\"");
        PersistentCall* call = &calls[i];
        call->operation = c["operation"].get<std::string>();
        // A bool or number argument is kept as its text, which the operation parses.
        if (c.contains("argument")) {
            const Json& a = c["argument"];
            call->argument = a.is_string() ? a.get<std::string>() : a.dump();
        }
        if (call->operation == PersistentCall::kSetActive) {
            bool active = false;
            // The text is checked here so that the error can name the call; the call itself is
            // kept either way.
            if (!detail::ParseBool(call->argument, active))
                r.Error(where + "SetActive takes true or false, found \"" + call->argument + "\"");
        }
        // The reader resolves references once every object exists, with its
        // location still set to this field, so a missing operation is reported here.
        FieldReader* reader = &r;
        // The callback may run after this loop has ended, so it copies `where` and holds the call
        // and the reader by address; both must still exist when it runs.
        r.ResolveRef(c["target"], nullptr, [call, reader, where](Object* o) {
            auto* go = static_cast<GameObject*>(o);
            call->target = go;
            // Without a target there are no components to search, and SetActive is answered by the
            // object itself, not by a component.
            if (!go || call->operation == PersistentCall::kSetActive) return;
            for (auto& comp : go->components())
                if (comp->GetType().FindOperation(call->operation)) return;
            reader->Error(where + "no component of \"" + go->name() + "\" has the operation \"" +
                          call->operation + "\"");
        });
    }
}

Json detail::WritePersistentCalls(const std::vector<PersistentCall>& calls, FieldWriter& w) {
    Json a = Json::array();
    for (const PersistentCall& c : calls) {
        Json o = {{"target", w.RefToJson(c.target.get())}, {"operation", c.operation}};
        // An empty argument is left out, which reads back as the same empty text. An argument read
        // as the number 5 is written as the string "5".
        if (!c.argument.empty()) o["argument"] = c.argument;
        a.push_back(std::move(o));
    }
    return a;
}

void detail::RemapPersistentCalls(std::vector<PersistentCall>& calls, const RemapFn& f) {
    // Calls without a live target are skipped, so `f` is never handed null.
    for (PersistentCall& c : calls)
        if (GameObject* go = c.target.get()) c.target = static_cast<GameObject*>(f(go));
}

} // namespace pea
