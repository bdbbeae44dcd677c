"""A small client of Chromium's DevTools protocol over Python's standard
library: a WebSocket of its own (RFC 6455, the client's side), and a tab with
its console, screenshots, touches and evaluation."""
import base64
import json
import os
import re
import socket
import struct
import time
import urllib.parse
import urllib.request


class ProtocolError(Exception):
    pass


class WebSocket:
    """The client's end of a WebSocket: text messages out, masked as a client
    must; text messages in, in whole (continuation frames joined), pings
    answered."""

    def __init__(self, url):
        parts = urllib.parse.urlsplit(url)
        self.sock = socket.create_connection((parts.hostname, parts.port))
        self.buffer = bytearray()
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f'GET {parts.path} HTTP/1.1\r\nHost: {parts.netloc}\r\nUpgrade: websocket\r\n'
                   f'Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n')
        self.sock.sendall(request.encode())
        while b'\r\n\r\n' not in self.buffer:
            self._fill()
        head, _, rest = bytes(self.buffer).partition(b'\r\n\r\n')
        if b' 101 ' not in head.split(b'\r\n')[0]:
            raise ProtocolError(f'cannot reach the browser at {url}: {head[:80]!r}')
        self.buffer = bytearray(rest)

    def send(self, text):
        self._send_frame(0x1, text.encode())

    def _send_frame(self, opcode, payload):
        length = len(payload)
        if length < 126:
            head = struct.pack('!BB', 0x80 | opcode, 0x80 | length)
        elif length < 1 << 16:
            head = struct.pack('!BBH', 0x80 | opcode, 0x80 | 126, length)
        else:
            head = struct.pack('!BBQ', 0x80 | opcode, 0x80 | 127, length)
        mask = os.urandom(4)
        # XOR the whole payload with the repeated mask as one big integer: fast
        # for the large messages a test sends.
        repeated = (mask * (length // 4 + 1))[:length]
        masked = (int.from_bytes(payload, 'big') ^ int.from_bytes(repeated, 'big')).to_bytes(length, 'big')
        self.sock.sendall(head + mask + masked)

    def _fill(self):
        data = self.sock.recv(1 << 16)
        if not data:
            raise ProtocolError('the browser closed the connection')
        self.buffer += data

    def _read_exactly(self, count):
        while len(self.buffer) < count:
            self._fill()
        data = bytes(self.buffer[:count])
        del self.buffer[:count]
        return data

    def receive(self, timeout=None):
        """The next text message, or None when `timeout` seconds pass first."""
        if not self.buffer:
            # A timeout of 0 would make the socket non-blocking.
            self.sock.settimeout(None if timeout is None else max(timeout, 0.001))
            try:
                self._fill()
            except (socket.timeout, TimeoutError):
                return None
            finally:
                self.sock.settimeout(None)
        message = b''
        while True:
            byte0, byte1 = self._read_exactly(2)
            length = byte1 & 0x7F
            if length == 126:
                (length,) = struct.unpack('!H', self._read_exactly(2))
            elif length == 127:
                (length,) = struct.unpack('!Q', self._read_exactly(8))
            if byte1 & 0x80:
                raise ProtocolError('the browser sent a masked frame')
            payload = self._read_exactly(length)
            opcode = byte0 & 0x0F
            if opcode == 0x8:
                raise ProtocolError('the browser closed the connection')
            if opcode == 0x9:
                self._send_frame(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            message += payload
            if byte0 & 0x80:
                return message.decode()

    def close(self):
        try:
            self._send_frame(0x8, b'')
        except OSError:
            pass
        self.sock.close()


class Tab:
    """One browser tab, driven through the protocol. Events are read while
    waiting for answers: the console's lines are kept in `console`, and the
    events since `expect()` in `events`."""

    @classmethod
    def open(cls, debug_port, url='about:blank'):
        request = urllib.request.Request(f'http://127.0.0.1:{debug_port}/json/new?{url}', method='PUT')
        with urllib.request.urlopen(request, timeout=30) as answer:
            target = json.load(answer)
        tab = cls(target['webSocketDebuggerUrl'], debug_port, target['id'])
        tab.send('Page.enable')
        tab.send('Runtime.enable')
        return tab

    def __init__(self, url, debug_port, target_id):
        self.socket = WebSocket(url)
        self.debug_port = debug_port
        self.target_id = target_id
        self.next_id = 1
        self.console = []
        self.events = []

    def _dispatch(self, message):
        method = message.get('method')
        params = message.get('params', {})
        if method == 'Runtime.consoleAPICalled':
            self.console.append(' '.join(str(a.get('value', a.get('description', ''))) for a in params['args']))
        elif method == 'Runtime.exceptionThrown':
            details = params['exceptionDetails']
            self.console.append('exception: ' + details.get('exception', {}).get('description', details.get('text', '')))
        self.events.append((method, params))

    def send(self, method, params=None, timeout=120):
        """Calls `method` and returns its result; an error answer raises."""
        sent = self.next_id
        self.next_id += 1
        self.socket.send(json.dumps({'id': sent, 'method': method, 'params': params or {}}))
        end = time.monotonic() + timeout
        while True:
            text = self.socket.receive(max(0.0, end - time.monotonic()))
            if text is None:
                raise ProtocolError(f'{method}: no answer in {timeout} s')
            message = json.loads(text)
            if message.get('id') == sent:
                if 'error' in message:
                    raise ProtocolError(f"{method}: {message['error'].get('message')}")
                return message.get('result', {})
            if 'method' in message:
                self._dispatch(message)

    def expect(self):
        """Forgets the events so far: `wait_event` then sees only later ones."""
        self.events = []

    def _read_until(self, found, timeout, what):
        """Reads events until `found()` answers something; that answer."""
        end = time.monotonic() + timeout
        while True:
            answer = found()
            if answer is not None:
                return answer
            text = self.socket.receive(max(0.0, end - time.monotonic()))
            if text is None:
                raise ProtocolError(f'no {what} in {timeout} s')
            message = json.loads(text)
            if 'method' in message:
                self._dispatch(message)

    def wait_event(self, method, timeout=60):
        """The parameters of the first `method` event since `expect()`."""
        return self._read_until(lambda: next((p for name, p in self.events if name == method), None), timeout, method)

    def wait_console(self, pattern, timeout=60):
        """The first console line that matches the regular expression `pattern`."""
        return self._read_until(lambda: next((line for line in self.console if re.search(pattern, line)), None),
                                timeout, f'console line like {pattern!r}')

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises awaited)."""
        answer = self.send('Runtime.evaluate', {'expression': expression, 'awaitPromise': True, 'returnByValue': True})
        if 'exceptionDetails' in answer:
            details = answer['exceptionDetails']
            raise ProtocolError(f"{expression}: {details.get('exception', {}).get('description', details.get('text'))}")
        return answer['result'].get('value')

    def wait_for(self, expression, seconds, what=None):
        """Waits until `expression` is truthy in the page, at most `seconds`; its value."""
        end = time.monotonic() + seconds
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                value = None
            if value:
                return value
            if time.monotonic() > end:
                recent = '\n'.join(self.console[-30:])
                raise AssertionError(f'gave up after {seconds} s waiting for {what or expression}; console:\n{recent}')
            time.sleep(0.1)

    def navigate(self, url):
        self.expect()
        self.send('Page.navigate', {'url': url})
        self.wait_event('Page.loadEventFired')

    def reload(self):
        self.expect()
        self.send('Page.reload', {'ignoreCache': False})
        self.wait_event('Page.loadEventFired')

    def emulate_phone(self, width, height, scale=1):
        """A phone's screen: `width` x `height` CSS pixels, touch input."""
        self.send('Emulation.setDeviceMetricsOverride',
                  {'width': width, 'height': height, 'deviceScaleFactor': scale, 'mobile': True})
        self.send('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})

    def screenshot(self):
        """The page as the browser shows it, a PNG file's bytes."""
        return base64.b64decode(self.send('Page.captureScreenshot', {'format': 'png'})['data'])

    def touch(self, kind, points):
        """One touch event; `points` are (x, y) in CSS pixels, one per finger (ids 0, 1, ...)."""
        self.send('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': [
            {'x': x, 'y': y, 'id': i, 'radiusX': 1, 'radiusY': 1, 'force': 1} for i, (x, y) in enumerate(points)]})

    def tap(self, x, y):
        self.touch('touchStart', [(x, y)])
        time.sleep(0.06)
        self.touch('touchEnd', [])

    def pinch(self, cx, cy, start, stop, steps=10):
        """Two fingers around (cx, cy), from `start` to `stop` pixels apart, in `steps` moves."""
        def fingers(d):
            return [(cx - d / 2, cy), (cx + d / 2, cy)]
        self.touch('touchStart', fingers(start))
        for i in range(1, steps + 1):
            time.sleep(0.03)
            self.touch('touchMove', fingers(start + (stop - start) * i / steps))
        self.touch('touchEnd', [])

    def close(self):
        """Closes the tab itself, not only the connection to it."""
        try:
            urllib.request.urlopen(f'http://127.0.0.1:{self.debug_port}/json/close/{self.target_id}', timeout=10).close()
        except OSError:
            pass
        self.socket.close()
