"""The request and reply bodies of the data sources, as the trading server reads and writes them.

CAT: a request body is, per input record, a six-digit row count and the delimiter, then each row's
values (fixed width, padded with zero bytes, or whole) each followed by the delimiter. A reply is
tokens each ended by the delimiter: per output record its row count, then its rows' values. Text is
in the client's code page (cp949).

JSON: Horizontal {"rec":[{"f":v,...},...]} or {"rec":{...}} for a single record; Vertical
{"rec":{"f":[v,...]}} or {"rec":{"f":v}}; both UTF-8, one object per input record, back to back.
Raw is fixed-width text with four-digit counts for array records, in the code page.
"""

import json

CODEPAGE = "cp949"
# Bounds of what a request may hold: objects (input records) and rows per record.
MAX_OBJECTS = 256
MAX_ROWS = 10_000


class BodyError(ValueError):
    """A request body that does not follow its format."""


def _decoded(raw):
    try:
        return raw.decode(CODEPAGE)
    except UnicodeDecodeError as err:
        raise BodyError(f"not {CODEPAGE} text: {err}") from None


def parse_cat_request(body, delimiter="|", fields=None):
    """The rows of the first input record as lists of texts (zero padding removed)."""
    delim = delimiter.encode(CODEPAGE)
    if not body.endswith(delim):
        raise BodyError("a CAT request ends with the delimiter")
    tokens = [_decoded(t.split(b"\0", 1)[0]) for t in body[:-len(delim)].split(delim)]
    count = tokens[0]
    if len(count) != 6 or not count.isdigit():
        raise BodyError(f"row count {count!r} is not six digits")
    rows, values = int(count), tokens[1:]
    if fields is None:
        fields = len(values) // rows if rows else 0
    if rows * fields != len(values):
        raise BodyError(f"{rows} rows of {fields} fields do not make {len(values)} values")
    return [values[r * fields:(r + 1) * fields] for r in range(rows)]


def build_cat_reply(records, delimiter="|"):
    """records: per output record a list of rows, each a list of values."""
    tokens = []
    for rows in records:
        tokens.append(f"{len(rows):06d}")
        for row in rows:
            tokens.extend(str(v) for v in row)
    return b"".join(t.encode(CODEPAGE) + delimiter.encode(CODEPAGE) for t in tokens)


def _json_objects(body):
    """The objects of a request body: one per input record, one after the other."""
    try:
        text = body.decode("utf-8")
    except UnicodeDecodeError as err:
        raise BodyError(f"not UTF-8: {err}") from None
    decoder, at, objects = json.JSONDecoder(), 0, []
    while True:
        while at < len(text) and text[at].isspace():
            at += 1
        if at == len(text):
            break
        try:
            doc, at = decoder.raw_decode(text, at)
        except json.JSONDecodeError as err:
            raise BodyError(f"not a JSON document: {err}") from None
        except RecursionError:
            raise BodyError("not a JSON document: nested too deeply") from None
        if not isinstance(doc, dict):
            raise BodyError("a JSON request is objects")
        if len(objects) == MAX_OBJECTS:
            raise BodyError(f"more than {MAX_OBJECTS} objects")
        objects.append(doc)
    if not objects:
        raise BodyError("not a JSON document: empty")
    return objects


def parse_json_request(body, form):
    """{record: list of row dicts} from a Horizontal or Vertical request."""
    records = {}
    for name, value in ((n, v) for doc in _json_objects(body) for n, v in doc.items()):
        if name in records:
            raise BodyError(f"record {name!r} comes twice")
        if form == "horizontal":
            rows = value if isinstance(value, list) else [value]
            if len(rows) > MAX_ROWS:
                raise BodyError(f"{name!r} has more than {MAX_ROWS} rows")
            if not all(isinstance(r, dict) for r in rows):
                raise BodyError(f"rows of {name!r} are not objects")
            records[name] = rows
        elif form == "vertical":
            if not isinstance(value, dict):
                raise BodyError(f"{name!r} is not an object of columns")
            columns = {f: (v if isinstance(v, list) else [v]) for f, v in value.items()}
            count = max((len(c) for c in columns.values()), default=0)
            if count > MAX_ROWS:
                raise BodyError(f"{name!r} has more than {MAX_ROWS} rows")
            records[name] = [{f: c[i] for f, c in columns.items() if i < len(c)} for i in range(count)]
        else:
            raise BodyError(f"unknown JSON form {form!r}")
    return records


def first_values(records):
    """{"rec.field": the value of row 0} of parsed request records."""
    values = {}
    for name, rows in records.items():
        for field, value in (rows[0].items() if rows else ()):
            values[f"{name}.{field}"] = value
    return values


def substitute(template, values):
    """Strings "{rec.field}" in the template become that input value (kept as its JSON type)."""
    if isinstance(template, str) and template.startswith("{") and template.endswith("}") \
            and template[1:-1] in values:
        return values[template[1:-1]]
    if isinstance(template, list):
        return [substitute(v, values) for v in template]
    if isinstance(template, dict):
        return {k: substitute(v, values) for k, v in template.items()}
    return template


def parse_raw_request(body, layout):
    """layout: list of (single, [field widths]) per input record -> list of rows per record."""
    at, records = 0, []
    for single, widths in layout:
        count = 1
        if not single:
            head = body[at:at + 4]
            if len(head) != 4 or not head.isdigit():
                raise BodyError(f"row count {head!r} is not four digits")
            count, at = int(head), at + 4
        rows = []
        for _ in range(count):
            row = []
            for width in widths:
                if at + width > len(body):
                    raise BodyError("the raw request is shorter than its layout")
                row.append(_decoded(body[at:at + width].split(b"\0", 1)[0]))
                at += width
            rows.append(row)
        records.append(rows)
    if at != len(body):
        raise BodyError(f"{len(body) - at} bytes after the raw layout")
    return records


def build_raw_reply(records):
    """records: list of (single, [(width, value), ...] rows) -> fixed-width bytes."""
    out = b""
    for single, rows in records:
        if not single:
            out += f"{len(rows):04d}".encode()
        for row in rows:
            for width, value in row:
                raw = str(value).encode(CODEPAGE)[:width]
                out += raw.ljust(width, b"\0")
    return out
