#!/usr/bin/env python3
"""Server input with every key its reader reads, worked out from the source.

A mutation rarely invents a key, so a reader seeded with `{}` is fuzzed only
for its defaults. This reads the source: each record reader (`X::fromJson`)
and each event handler of the session client's route table, the keys it
reads, through which helper (which tells the kind of value), and the records
it reads nested under a key; it then writes one input per reader with every
key at a value of that kind:

  server_input_samples.py readers FOLDER   one seed per reader of the
        server-input fuzzer (its first byte picks the reader, as in that
        target's table)
  server_input_samples.py events FOLDER    one seed per routed event type
        for the router fuzzer: the connection's first event, then that one
  server_input_samples.py jsonl FILE       every record and event above, a
        line each: {"reader": name, "value": …} or {"event": frame}, for the
        hostile-server test to mutate
  server_input_samples.py list             what was found, for a look

Keys read through code this does not follow come out missing, never wrong:
a sample is a start for mutation, not a test.
"""

import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = [os.path.join(ROOT, "src", "features", "game"), os.path.join(ROOT, "src", "core")]

TEXT_HELPERS = {"readText", "requireText", "readOptionalText", "readLenientText", "text", "toText"}
NUMBER_HELPERS = {"readInteger", "requireInteger", "readOptionalInteger", "readTruncated", "requireTruncated",
                  "readOptionalTruncated", "readLenientTruncated", "number"}
REAL_HELPERS = {"readReal", "requireReal", "readOptionalReal"}
BOOL_HELPERS = {"readBool", "requireBool", "readLenientBool", "isTrue"}
OBJECT_HELPERS = {"readObjectOrEmpty", "readOptionalObject", "findObject", "requireObject", "object"}
LIST_HELPERS = {"readObjectList", "readStrictObjectList", "readObjectElements", "requireObjectElements"}

CALL = re.compile(r"(?:json::|event_payload::)?(\w+)\(\s*\*?(\w+)\s*,\s*\"([a-z0-9_]+)\"((?:\s*,\s*\"[a-z0-9_]+\")*)")
NESTED = re.compile(r"(\w+)::fromJson")
BINDING = re.compile(r"(?:const\s+)?Json\s*[&*]\s*(\w+)\s*=\s*(?:json::|event_payload::)(\w+)\(\s*\*?(\w+)\s*,\s*\"([a-z0-9_]+)\"")
READER = re.compile(r"^(?:[\w:<>]+\s+)+(\w+)::fromJson\(\s*(?:const\s+)?Json&?&?\s+(\w+)[^)]*\)\s*(?:const\s*)?$", re.M)
HANDLER = re.compile(r"^void GameClient::(\w+)\(const GameEventModel& (\w+)\)\s*$", re.M)
MEMBER = re.compile(r"^[\w:<>,\s*&]+?GameClient::(\w+)\(([^)]*)\)\s*(?:const\s*)?$", re.M)
FREE = re.compile(r"^(?:[\w:<>,]+\s+[*&]?)+(\w+)\(([^;{)]*)\)\s*$", re.M)


def body_after(text, start):
    """The text of the braced body that starts after `start`."""
    open_at = text.index("{", start)
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[open_at + 1:i]
    return text[open_at + 1:]


def sources():
    for base in SOURCES:
        for folder, _, files in os.walk(base):
            for name in sorted(files):
                if name.endswith(".cpp") or name.endswith(".h"):
                    with open(os.path.join(folder, name), encoding="utf-8") as handle:
                        yield handle.read()


def calls(text):
    """Every call in `text`, nested ones too: (name, argument text)."""
    for match in re.finditer(r"(\w+)(?:<[^<>()]*>)?\(", text):
        depth, end = 1, match.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        yield match.group(1), text[match.end():end - 1]


def parameters(text):
    """(type, name) of each parameter in a parameter list."""
    found = []
    for part in re.split(r",(?![^<>]*>)", text):
        part = part.split("=")[0].strip()
        words = re.findall(r"[\w:<>]+|[*&]", part)
        if len(words) >= 2 and re.fullmatch(r"\w+", words[-1]):
            found.append((" ".join(words[:-1]), words[-1]))
    return found


def collect():
    readers, functions = {}, {}
    for text in sources():
        for match in READER.finditer(text):
            readers.setdefault(match.group(1), (match.group(2), body_after(text, match.end())))
        for match in MEMBER.finditer(text):
            functions.setdefault(match.group(1), (parameters(match.group(2)), body_after(text, match.end())))
        for match in FREE.finditer(text):
            if "::" not in match.group(1) and match.group(1) not in ("if", "for", "while", "switch", "return"):
                functions.setdefault(match.group(1), (parameters(match.group(2)), body_after(text, match.end())))
    return readers, functions


KNOWN = TEXT_HELPERS | NUMBER_HELPERS | REAL_HELPERS | BOOL_HELPERS | OBJECT_HELPERS | LIST_HELPERS | {
    "readTextList", "readRecordIfObject", "find", "isPresent", "keyOrLegacy"}


def guessed_value(key):
    if key.endswith("_at") or key.endswith("url") or key.endswith("_id") or key == "id":
        return text_value(key)
    if key.endswith("lines") or key.endswith("_ids"):
        return [text_value(key), text_value(key) + "2"]
    if re.match(r"(is|has|can)_", key) or key in ("enabled", "available", "ready", "online"):
        return True
    if re.search(r"count|quantity|level|cp|silver|gold|price|power|fame|rank|experience|turns|ms$", key):
        return 3
    return text_value(key)


def text_value(key):
    if key.endswith("_at") or key in ("expires", "published"):
        return "2024-03-05T06:07:08.123456Z"
    if key.endswith("url") or key.endswith("uri"):
        return "https://example.test/a"
    if key.endswith("id") or key.endswith("_ids"):
        return key.replace("_", "-") + "-1"
    return "テキスト " + key


class Shaper:
    """Builds a value with every key the code reads, following nested record
    readers, helpers that take the JSON on, and objects bound to names."""

    def __init__(self):
        self.readers, self.functions = collect()

    def record(self, name, depth=0):
        if name not in self.readers or depth > 6:
            return {}
        variable, body = self.readers[name]
        return self.shape(body, {variable: []}, depth + 1)

    def shape(self, body, bound, depth, seen=None):
        seen = set() if seen is None else seen
        value = {}
        paths = dict(bound)

        def place(path, key, item):
            target = value
            for step in path:
                existing = target.get(step)
                if not isinstance(existing, dict):
                    existing = target[step] = {}
                target = existing
            current = target.get(key)
            if isinstance(current, dict) and isinstance(item, dict):
                current.update({k: v for k, v in item.items() if k not in current})
            elif current is None or current == {} or current == []:
                target[key] = item

        for match in BINDING.finditer(body):
            name, helper, source, key = match.groups()
            if source in paths:
                paths[name] = paths[source] + [key]
                if helper in OBJECT_HELPERS:
                    place(paths[source], key, {})
        for match in re.finditer(r"Json\s*&?\s*(\w+)\s*=\s*\*?(\w+)\s*;", body):
            if match.group(2) in paths:
                paths[match.group(1)] = paths[match.group(2)]
        for match in re.finditer(r"\b(\w+)\s*=\s*json::find\(\s*\*?(\w+)\s*,\s*\"([a-z0-9_]+)\"\)", body):
            if match.group(2) in paths and match.group(1) not in paths:
                paths[match.group(1)] = paths[match.group(2)] + [match.group(3)]
        # Elements of a list found under a key, each read as a record.
        elements = {}
        for match in re.finditer(r"for \(const Json& (\w+) : \*?(\w+)\)", body):
            if match.group(2) in paths and paths[match.group(2)]:
                element, path = match.group(1), paths[match.group(2)]
                elements[element] = path
                # Elements read as plain values.
                kind = re.search(r"json::to(Truncated|Integer|Real|Text)\(\s*%s\b" % element, body)
                if kind:
                    place(path[:-1], path[-1], ["テキスト", "テキスト2"] if kind.group(1) == "Text" else [3, 4])
        for statement in re.split(r";", body):
            for match in CALL.finditer(statement):
                helper, source, key, more = match.groups()
                if source not in paths:
                    continue
                keys = [key] + re.findall(r"\"([a-z0-9_]+)\"", more)
                nested = self.nested_records(statement[match.end():match.end() + 200])
                for one in keys:
                    item = self.value_for(helper, one, nested, depth)
                    if item is not None:
                        place(paths[source], one, item)
            # A record read from an object found under a key, or from the
            # value itself.
            for match in re.finditer(r"(\w+)::fromJson\(\s*\*?(?:(?:\w+::)*\w+\(\s*\*?(\w+)\s*,\s*\"([a-z0-9_]+)\"|(\w+))", statement):
                record, source, key, whole = match.groups()
                if source in paths and key:
                    place(paths[source], key, self.record(record, depth))
                elif whole in elements:
                    path = elements[whole]
                    place(path[:-1], path[-1], [self.record(record, depth)])
                elif whole in paths:
                    nested_value = self.record(record, depth)
                    for k, v in nested_value.items():
                        place(paths[whole], k, v)
            # Helpers that take a bound object on: their reads land there,
            # with the keys they are handed put in for their parameters.
            for callee, arguments in calls(statement):
                if callee in seen or callee == "fromJson" or callee not in self.functions:
                    continue
                params, callee_body = self.functions[callee]
                args = [a.strip() for a in re.split(r",(?![^{}]*\})", arguments)]
                inner_bound = {}
                target = None
                for (kind, name), arg in zip(params, args):
                    plain = next((w for w in re.findall(r"\w+", arg) if w in paths), arg.lstrip("*&"))
                    if "GameEventModel" in kind and plain in paths:
                        callee_body = callee_body.replace(name + ".payload", name)
                        inner_bound[name] = []
                        target = target or paths[plain]
                    elif "Json" in kind and plain in paths:
                        inner_bound[name] = []
                        target = target or paths[plain]
                    elif ("string_view" in kind or "char" in kind) and re.fullmatch(r'"[a-z0-9_]+"', arg):
                        callee_body = re.sub(r"\b%s\b" % re.escape(name), arg, callee_body)
                    elif "initializer_list" in kind or "QList" in kind:
                        for key in re.findall(r'"([a-z0-9_]+)"', arg):
                            if target is not None:
                                place(target, key, text_value(key))
                if target is None or not inner_bound:
                    continue
                callee_body = re.sub(r"\*(\w+)\.payload", r"\1", callee_body)
                inner = self.shape(callee_body, inner_bound, depth, seen | {callee})
                for k, v in inner.items():
                    place(target, k, v)
            # A key handed to a helper this does not know: its name tells.
            for match in CALL.finditer(statement):
                helper, source, key, _ = match.groups()
                if source in paths and helper not in KNOWN and helper not in self.functions:
                    place(paths[source], key, guessed_value(key))
        # An object found under a key and handed on where this does not
        # follow: read as the record named after the key, when there is one.
        for match in BINDING.finditer(body):
            name, _, source, key = match.groups()
            if source not in paths:
                continue
            target = value
            for step in paths[source]:
                target = target.get(step, {}) if isinstance(target, dict) else {}
            if isinstance(target, dict) and target.get(key) == {}:
                record = self.pick_record([], key)
                if record:
                    target[key] = self.record(record, depth)
        return value

    def nested_records(self, snippet):
        """The records a reader hands on to read: named, or read by a
        function it calls (a lambda's helper)."""
        named = NESTED.findall(snippet)
        if named:
            return named
        found = []
        for callee in re.findall(r"(\w+)\(", snippet):
            if callee in self.functions:
                found += NESTED.findall(self.functions[callee][1])
        return found

    def pick_record(self, nested, key):
        """Of the records a key may be read as, the one named after it."""
        wanted = "".join(part.capitalize() for part in key.rstrip("s").split("_"))
        for name in nested:
            if name in (wanted, wanted + "Model"):
                return name
        # Read through helpers this does not follow: the record of that name.
        for name in (wanted + "Model", wanted):
            if name in self.readers:
                return name
        return nested[0] if nested else None

    def value_for(self, helper, key, nested, depth):
        if helper in TEXT_HELPERS:
            return text_value(key)
        if helper in NUMBER_HELPERS:
            return 3
        if helper in REAL_HELPERS:
            return 1.5
        if helper in BOOL_HELPERS:
            return True
        if helper == "readTextList":
            return [text_value(key.rstrip("s")), text_value(key.rstrip("s")) + "2"]
        if helper in LIST_HELPERS:
            record = self.pick_record(nested, key)
            return [self.record(record, depth) if record else {}]
        if helper == "readRecordIfObject":
            record = self.pick_record(nested, key)
            return self.record(record, depth) if record else {}
        if helper in OBJECT_HELPERS:
            return {}
        if helper in ("find", "isPresent", "keyOrLegacy"):
            return None
        return None

    def handler(self, name):
        if name not in self.functions:
            return {}
        params, body = self.functions[name]
        event = next((n for kind, n in params if "GameEventModel" in kind), "event")
        # Handlers read `event.payload`, usually through a name bound to it.
        body = re.sub(r"\*?\b%s\.payload" % event, event, body)
        return self.shape(body, {event: []}, 1)


def routes():
    with open(os.path.join(ROOT, "src", "features", "game", "application", "game_client_router.cpp"),
              encoding="utf-8") as handle:
        text = handle.read()
    return re.findall(r"\{u\"([a-z_.]+)\"_s, &GameClient::(\w+)\}", text)


def reader_table():
    with open(os.path.join(ROOT, "fuzz", "server_input_fuzzer.cpp"), encoding="utf-8") as handle:
        text = handle.read()
    table = text[text.index("kReaders = std::to_array"):]
    return re.findall(r"^\s*\{\"(\w+)\", (?:readRecord|readValue)<(\w+)>", table, re.M), \
        re.findall(r"^\s*\{\"(\w+)\", ", table, re.M)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as handle:
        handle.write(data)


def event_frame(type_name, payload):
    return {"type": type_name, "event_id": "ev-" + type_name, "occurred_at": "2024-03-05T06:07:08.123456Z",
            "scope": {"type": "location", "location_id": "loc-1", "sub_location_id": "sub-1",
                      "player_id": "player-1"},
            "payload": payload}


def encoded(value):
    return json.dumps(value, ensure_ascii=False).encode()


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in ("readers", "events", "jsonl", "list") \
            or (sys.argv[1] != "list" and len(sys.argv) < 3):
        sys.exit(__doc__)
    mode = sys.argv[1]
    shaper = Shaper()
    records, names = reader_table()
    readers = [(name, shaper.record(record)) for name, record in records]
    events = [(type_name, shaper.handler(handler)) for type_name, handler in routes()]
    connected = dict(events)["session.connected"]
    lines = []
    for name, value in readers:
        if mode == "readers":
            write(sys.argv[2], "keys-%03d-%s" % (names.index(name), name), bytes([names.index(name)]) + encoded(value))
        lines.append(encoded({"reader": name, "value": value}))
    for type_name, payload in events:
        if mode == "events":
            # Most handlers act on a session that is connected: that comes first.
            write(sys.argv[2], "event-" + type_name,
                  encoded(event_frame("session.connected", connected)) + b"\x1e" + encoded(event_frame(type_name, payload)))
        lines.append(encoded({"event": event_frame(type_name, payload)}))
    if mode == "jsonl":
        os.makedirs(os.path.dirname(os.path.abspath(sys.argv[2])), exist_ok=True)
        with open(sys.argv[2], "wb") as handle:
            handle.write(b"\n".join(lines) + b"\n")
    elif mode == "list":
        sys.stdout.buffer.write(b"\n".join(lines) + b"\n")


if __name__ == "__main__":
    main()
