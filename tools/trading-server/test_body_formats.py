import hashlib
import json
import unittest

import body_formats as bf
from frames import Request
from replies import ReplyTable


class CatBodies(unittest.TestCase):
    def test_request_rows(self):
        body = b"000002|00593\0|a|00066\0|b|"
        self.assertEqual(bf.parse_cat_request(body, "|", 2), [["00593", "a"], ["00066", "b"]])
        self.assertEqual(bf.parse_cat_request("000001|삼성|".encode("cp949")), [["삼성"]])

    def test_bad_requests(self):
        for body in (b"000001|a", b"00001|a|", b"00000x|a|", b"000002|a|b|c|", b"000001|\x81\xff|"):
            with self.subTest(body=body), self.assertRaises(bf.BodyError):
                bf.parse_cat_request(body, "|", 2 if body.startswith(b"000002") else None)

    def test_reply_tokens(self):
        self.assertEqual(bf.build_cat_reply([[["a", "b"], ["c", "d"]], [], [["x"]]]),
                         b"000002|a|b|c|d|000000|000001|x|")


class JsonBodies(unittest.TestCase):
    def test_forms_read_into_rows(self):
        # One object per input record, back to back.
        horizontal = b'{"quote":[{"code":"A","price":1},{"code":"B","price":2}]}{"acct":{"id":"u"}}'
        self.assertEqual(bf.parse_json_request(horizontal, "horizontal"),
                         {"quote": [{"code": "A", "price": 1}, {"code": "B", "price": 2}],
                          "acct": [{"id": "u"}]})
        vertical = b'{"quote":{"code":["A","B"],"price":[1,2]}}'
        self.assertEqual(bf.parse_json_request(vertical, "vertical"),
                         {"quote": [{"code": "A", "price": 1}, {"code": "B", "price": 2}]})

    def test_bad_requests(self):
        for body, form in ((b'{"a":', "horizontal"), (b"[1]", "horizontal"), (b'{"a":[1]}', "horizontal"),
                           (b'{"a":[1]}', "vertical"), (b'{"a":{}} 7', "horizontal"), (b"", "horizontal"),
                           (b'{"a":{}}{"a":{}}', "horizontal"), (b"[" * 100_000, "horizontal"),
                           (b'{"a":[' + b"{}," * 10_000 + b'{}]}', "horizontal"),
                           (b'{"a":{"f":[' + b"1," * 10_000 + b'1]}}', "vertical"),
                           (b"".join(b'{"r%d":{}}' % i for i in range(257)), "horizontal")):
            with self.subTest(body=body[:40]), self.assertRaises(bf.BodyError):
                bf.parse_json_request(body, form)

    def test_raw_layout(self):
        body = b"0002" + b"AB\x00\x00" + b"01" + b"CD\x00\x00" + b"02" + "한".encode("cp949") + b"\x00\x00"
        self.assertEqual(bf.parse_raw_request(body, [(0, [4, 2]), (1, [4])]),
                         [[["AB", "01"], ["CD", "02"]], [["한"]]])
        with self.assertRaises(bf.BodyError):
            bf.parse_raw_request(b"0002AB", [(0, [4, 2])])
        self.assertEqual(bf.build_raw_reply([(0, [[(3, "x"), (2, "12345")]]), (1, [[(2, "y")]])]),
                         b"0001" + b"x\x00\x00" + b"12" + b"y\x00")


class Builders(unittest.TestCase):
    def answer(self, rule, body):
        table = ReplyTable(services={"S": rule})
        return table.build(Request(flags=0xC0, type=0x34, window=b"\0\0\0\1", payload=b"", service="S", body=body))

    def test_cat_reply_takes_input_values(self):
        rule = {"kind": "cat", "fields": 1, "records": [[["{0}", "Name", "70000"]]]}
        self.assertEqual(self.answer(rule, b"000001|005930|").body, b"000001|005930|Name|70000|")
        self.assertIn("bad CAT request", self.answer(rule, b"000001|005930").error)

    def test_json_reply_takes_input_values(self):
        rule = {"kind": "json", "form": "vertical", "reply": {"Out": {"Code": ["{In.Code}"], "Price": [1.5]}}}
        reply = self.answer(rule, b'{"In":{"Code":"005930"}}')
        self.assertEqual(json.loads(reply.body), {"Out": {"Code": ["005930"], "Price": [1.5]}})
        self.assertIn("bad JSON request", self.answer(rule, b"{").error)
        raw = {"kind": "json", "form": "raw", "layout": [[1, [6]]], "raw": [[0, [[[6, "{0}"], [3, "7"]]]]]}
        self.assertEqual(self.answer(raw, b"005930").body, b"0001005930" + b"7\x00\x00")

    def test_login_checks_the_password(self):
        rule = {"kind": "login", "refusal": "no",
                "accounts": {"kim": {"sha256": hashlib.sha256("pw 한".encode()).hexdigest(),
                                     "reply": {"User": {"UserId": "{In.UserId}", "IP": "{peer}"}}}}}
        reply = self.answer(rule, '{"In":{"UserId":"kim","Password":"pw 한"}}'.encode())
        self.assertEqual(json.loads(reply.body), {"User": {"UserId": "kim", "IP": ""}})
        for body in ['{"In":{"UserId":"kim","Password":"pw"}}', '{"In":{"UserId":"lee","Password":"pw 한"}}',
                     '{"In":{"Password":"pw 한"}}', '{"In":[]}']:
            self.assertEqual(self.answer(rule, body.encode()).error, "no", body)
        self.assertIn("bad JSON request", self.answer(rule, b"[").error)


if __name__ == "__main__":
    unittest.main()
