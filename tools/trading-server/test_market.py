import datetime
import json
import os
import unittest

import market as mk
from exchange import Exchange
from frames import Request
from replies import ReplyTable

HERE = os.path.dirname(os.path.abspath(__file__))
DAY = datetime.date(2024, 6, 14)   # a Friday
ACCOUNT = "20240001-01"


def definition(**changes):
    with open(os.path.join(HERE, "market.json"), encoding="utf-8") as f:
        doc = json.load(f)
    doc.update(changes)
    return doc


class TickGrid(unittest.TestCase):
    def test_bands_and_their_edges(self):
        # price, its band's step, the next price up, the next price down
        for price, step, up, down in ((1, 1, 2, 1), (1999, 1, 2000, 1998), (2000, 5, 2005, 1999),
                                      (4995, 5, 5000, 4990), (5000, 10, 5010, 4995),
                                      (19990, 10, 20000, 19980), (20000, 50, 20050, 19990),
                                      (50000, 100, 50100, 49950), (200000, 500, 200500, 199900),
                                      (500000, 1000, 501000, 499500)):
            with self.subTest(price=price):
                self.assertEqual(mk.tick_at(price), step)
                self.assertEqual((mk.tick_up(price), mk.tick_down(price)), (up, down))
                self.assertTrue(mk.on_grid(price))
        for off in (0, 2003, 5005, 20010, 69440, 200100, 500500):
            self.assertFalse(mk.on_grid(off), off)

    def test_day_limits_lie_on_the_grid(self):
        self.assertEqual(mk.day_limits(70000), (49000, 91000))
        self.assertEqual(mk.day_limits(1850), (1295, 2405))
        self.assertEqual(mk.day_limits(4500), (3150, 5850))


class OneMarket(unittest.TestCase):
    def setUp(self):
        self.exchange = Exchange.from_definition(definition(), day=DAY)
        self.market = self.exchange.market

    def test_every_answer_comes_from_the_one_model(self):
        pushed = {}
        self.exchange.listeners.append(lambda code, number, key, data: pushed.__setitem__(key, data))
        volumes = {c: s.volume for c, s in self.market.stocks.items()}
        for _ in range(300):
            self.exchange.step()
            for code, stock in self.market.stocks.items():
                q = self.market.quote(code)
                self.assertTrue(mk.on_grid(q["Price"]) and q["Lower"] <= q["Price"] <= q["Upper"], q)
                self.assertGreaterEqual(q["Volume"], volumes[code])
                volumes[code] = q["Volume"]
                asks = [q[f"Ask{k}"] for k in range(1, 6) if q[f"Ask{k}"]]
                bids = [q[f"Bid{k}"] for k in range(1, 6) if q[f"Bid{k}"]]
                self.assertTrue(all(mk.on_grid(p) for p in asks + bids))
                self.assertEqual(asks, sorted(asks))
                self.assertEqual(bids, sorted(bids, reverse=True))
                self.assertLess(bids[0], asks[0]) if asks and bids else None
                tick = json.loads(pushed[code])["Tick"]
                self.assertEqual({k: v for k, v in tick.items() if k not in ("LastTick", "Money")}, q,
                                 "the push is the quote")
                self.assertEqual(tick["Money"], tick["LastTick"] * q["Price"])
        board = {row["Code"]: row for row in self.market.board()}
        for code in ("005930", "051910", "055550"):
            live = self.market.quote(code)["Price"]
            self.assertEqual(board[code]["Price"], live)
            for period in "DWM":
                newest = self.market.bars(code, period, 1)[0]
                self.assertEqual(newest[5], live, period)

    def test_history_is_on_the_grid_and_ends_at_the_previous_close(self):
        stock = self.market.stocks["005930"]
        daily = self.market.bars("005930", "D")
        self.assertEqual(daily[0][0], 20240614)
        self.assertEqual(daily[1][0], 20240613)
        self.assertEqual(daily[1][5], stock.prev_close, "yesterday closed at the previous close")
        for date, time, o, h, l, c, v, money in daily + self.market.bars("005930", "W") + self.market.bars("005930", "M"):
            self.assertTrue(all(mk.on_grid(p) for p in (o, h, l, c)))
            self.assertTrue(l <= min(o, c) <= max(o, c) <= h)
            self.assertEqual(money, v * c)
        weeks = self.market.bars("005930", "W")
        self.assertEqual(weeks[0][0], 20240614)
        self.assertEqual(weeks[1][0], 20240607, "a week is dated by its last day")
        self.assertEqual(weeks[0][2], daily[4][2], "Monday's open opens the week")
        minutes = self.market.bars("005930", "M")
        self.assertEqual(len(minutes), 90, "09:00 to 10:30 after the warm-up")
        self.assertEqual((minutes[0][1], minutes[-1][1]), (103000, 90100), "named by the minute they end")
        self.assertEqual(len(self.market.bars("005930", "D", 120)), 120)

    def test_the_same_seed_gives_the_same_market(self):
        again = Exchange.from_definition(definition(), day=DAY).market
        other = Exchange.from_definition(definition(seed=2), day=DAY).market
        self.assertEqual(again.board(), self.market.board())
        self.assertNotEqual(other.board(), self.market.board())
        self.assertEqual(again.bars("000660", "D"), self.market.bars("000660", "D"))

    def test_unknown_and_empty_codes_are_refused(self):
        for code, text in (("999999", "Unknown stock code 999999."), ("", "Enter a stock code."),
                           ("  ", "Enter a stock code."), ("삼성전자", "Unknown stock code 삼성전자.")):
            with self.assertRaises(mk.MarketError) as caught:
                self.market.quote(code)
            self.assertEqual(str(caught.exception), text)
        with self.assertRaises(mk.MarketError):
            self.market.bars("005930", "Y")
        with self.assertRaises(mk.MarketError):
            self.market.bars("005930", "D", mk.MAX_BARS + 1)

    def test_bad_definitions_are_refused(self):
        for changes in ({"codes": []}, {"codes": [{"code": "A", "name": "a", "close": 69440}]},
                        {"codes": [{"code": "A/1", "name": "a", "close": 100}]},
                        {"codes": [{"code": "A", "name": "a", "close": 100}] * 2},
                        {"warmup": mk.MAX_WARMUP + 1}, {"board": "005930"}):
            with self.subTest(changes=changes), self.assertRaises(ValueError):
                mk.Market(definition(**changes))

    def test_the_shipped_code_table_is_the_markets(self):
        with open(os.path.join(HERE, "..", "..", "dist", "Ini", "Stocks.cmb"), "rb") as f:
            self.assertEqual(f.read(), mk.code_table(definition()))
        self.assertTrue(mk.code_table(definition()).startswith("005930=삼성전자\x7fKOSPI\x7f\r\n".encode("cp949")))


class Orders(unittest.TestCase):
    def setUp(self):
        self.exchange = Exchange.from_definition(definition(), day=DAY)
        self.table = ReplyTable.load(os.path.join(HERE, "replies.json"))
        self.exchange.set_price("005930", 70000)
        self.pushes = []
        self.exchange.listeners.append(lambda *push: self.pushes.append(push))

    def ask(self, service, **fields):
        request = Request(0xC0, 0x34, b"\0" * 4, b"", service=service,
                          body=json.dumps({"In": fields}).encode())
        request.exchange = self.exchange
        reply = self.table.build(request)
        return reply.error if reply.error is not None else json.loads(reply.body)

    def order(self, **changes):
        fields = dict(Account=ACCOUNT, Password="0000", Code="005930", Side="B", Qty=10, Kind="L", Price=69500)
        fields.update(changes)
        return self.ask("ORDER", **fields)

    def test_refusals_say_why(self):
        for changes, reason in (({"Qty": 0}, "The quantity must be at least 1."),
                                ({"Qty": -510, "Side": "S"}, "The quantity must be at least 1."),
                                ({"Qty": "ten"}, "The quantity must be a whole number."),
                                ({"Qty": 1_000_001}, "The quantity must be at most 1,000,000."),
                                ({"Price": 69440}, "The price 69,440 is off the tick grid (100 won steps)."),
                                ({"Price": 91100}, "The price 91,100 is outside today's limits 49,000 - 91,000."),
                                ({"Code": "999999"}, "Unknown stock code 999999."),
                                ({"Code": ""}, "Enter a stock code."),
                                ({"Password": "1234"}, "Wrong account password."),
                                ({"Account": "1"}, "Unknown account 1."),
                                ({"Side": "X"}, "Choose buy or sell."),
                                ({"Qty": 2000}, "Not enough deposit for this order."),
                                ({"Side": "S"}, "Not enough shares to sell."),
                                ({"Code": "x" * 65}, "bad JSON request: In.Code is not a value of at most 64 characters")):
            with self.subTest(changes=changes):
                self.assertEqual(self.order(**changes), reason)
        self.assertEqual(self.ask("OPENORD", Account=ACCOUNT, Password="0000")["Orders"]["OrderNo"], [])
        self.assertEqual(self.pushes, [])

    def test_a_resting_buy_fills_when_the_price_crosses_it(self):
        self.assertEqual(self.order()["Order"], {"OrderNo": 1, "Code": "005930", "Side": "Buy", "Qty": 10,
                                                  "Price": 69500, "Status": "Accepted"})
        self.assertEqual(self.ask("OPENORD", Account=ACCOUNT, Password="0000")["Orders"]["Remain"], [10])
        self.exchange.set_price("005930", 69600)
        self.assertEqual([p[:3] for p in self.pushes], [("S", 12, "005930")], "not crossed yet")
        self.exchange.set_price("005930", 69500)
        self.assertEqual([p[:3] for p in self.pushes[1:]], [("S", 12, "005930"), ("F", 13, ACCOUNT)])
        fill = json.loads(self.pushes[-1][3])["Fill"]
        self.assertEqual((fill["OrderNo"], fill["Qty"], fill["Price"], fill["Side"]), (1, 10, 69500, "Buy"))
        self.assertEqual(self.ask("OPENORD", Account=ACCOUNT, Password="0000")["Orders"]["OrderNo"], [])
        self.assertEqual(self.ask("FILLS", Account=ACCOUNT, Password="0000")["Fills"]["Price"], [69500])
        balance = self.ask("BALANCE", Account=ACCOUNT, Password="0000")
        self.assertEqual(balance["Summary"]["Cash"], 100_000_000 - 695_000)
        positions = balance["Positions"]
        at = positions["Code"].index("005930")
        self.assertEqual((positions["Qty"][at], positions["AvgPrice"][at], positions["Value"][at]), (10, 69500, 695000))

        # Sold at once below the best bid: filled at the best bid, the position gone.
        self.assertEqual(self.order(Side="S", Price=69000)["Order"]["Status"], "Filled")
        self.assertEqual(self.fills()[-1][:2], (69500, 10))
        self.assertNotIn("005930", self.ask("BALANCE", Account=ACCOUNT, Password="0000")["Positions"]["Code"])
        self.assertEqual(self.ask("FILLS", Account=ACCOUNT, Password="0000")["Fills"]["OrderNo"], [2, 1])

    def lay(self, side, levels):
        """One side of 005930's ladder, [(price, shares)] from the best: the asks that a buy
        ("B") takes, or the bids."""
        stock = self.exchange.market.stocks["005930"]
        prices, volumes = (stock.asks, stock.ask_volumes) if side == "B" else (stock.bids, stock.bid_volumes)
        levels = levels + [(0, 0)] * (mk.LADDER - len(levels))
        prices[:], volumes[:] = [p for p, _ in levels], [v for _, v in levels]
        self.pushes.clear()
        return stock

    def fills(self):
        return [(f["Price"], f["Qty"], f["Time"]) for f in (json.loads(p[3])["Fill"] for p in self.pushes if p[0] == "F")]

    def test_orders_that_can_trade_take_the_ladder_at_its_prices(self):
        self.exchange.step(seconds=7)
        stock = self.lay("B", [(70100, 30), (70200, 40), (70300, 50)])
        volume = stock.volume
        # Priced above the best ask: filled at the best ask at the session clock, the level keeps
        # what is left, the day's volume grows, and the quote says so.
        self.assertEqual(self.order(Qty=10, Price=70300)["Order"]["Status"], "Filled")
        self.assertEqual(self.fills(), [(70100, 10, 103007)])
        quote = json.loads(self.pushes[-1][3])["Tick"]
        self.assertEqual((quote["Price"], quote["Ask1"], quote["AskVol1"], quote["Volume"]), (70100, 70100, 20, volume + 10))

        # A market sell goes down the whole bid ladder; what it cannot give fills at the last
        # price reached.
        self.lay("S", [(70000, 5), (69900, 2)])
        self.assertEqual(self.order(Side="S", Kind="M", Price=0, Qty=10)["Order"]["Status"], "Filled")
        self.assertEqual(self.fills(), [(70000, 5, 103007), (69900, 2, 103007), (69900, 3, 103007)])
        self.assertEqual((stock.bids[0], stock.volume), (0, volume + 20))

        # Larger than the best ask: takes the level whole and goes on up to its price; the rest
        # rests.
        self.lay("B", [(70100, 30), (70200, 40), (70300, 50)])
        self.assertEqual(self.order(Qty=80, Price=70200)["Order"]["Status"], "Accepted")
        self.assertEqual(self.fills(), [(70100, 30, 103007), (70200, 40, 103007)])
        self.assertEqual((stock.asks[:2], stock.ask_volumes[:2]), ([70300, 0], [50, 0]))
        self.assertEqual(self.ask("OPENORD", Account=ACCOUNT, Password="0000")["Orders"]["Remain"], [10])

    def test_market_orders_and_inquiries_need_the_password(self):
        self.assertEqual(self.order(Kind="M", Price=0)["Order"]["Status"], "Filled")
        for service in ("OPENORD", "FILLS", "BALANCE"):
            self.assertEqual(self.ask(service, Account=ACCOUNT, Password=""), "Wrong account password.")
        self.assertEqual(self.ask("ACCTS", UserId="demo")["Accounts"]["Account"], [ACCOUNT])
        self.assertEqual(self.ask("ACCTS", UserId="nobody")["Accounts"]["Account"], [])


if __name__ == "__main__":
    unittest.main()
