// A small client of Chromium's DevTools protocol for the browser tests:
// one page, its console, screenshots, touches and evaluation.

export class Page {
  static async open(debugPort) {
    const response = await fetch(`http://127.0.0.1:${debugPort}/json/new?about:blank`, { method: 'PUT' });
    const target = await response.json();
    const page = new Page(target.webSocketDebuggerUrl);
    await page.ready;
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  constructor(url) {
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.console = [];
    this.socket = new WebSocket(url);
    this.ready = new Promise((resolve, reject) => {
      this.socket.onopen = resolve;
      this.socket.onerror = () => reject(new Error('cannot reach the browser at ' + url));
    });
    this.socket.onmessage = (event) => this.receive(JSON.parse(event.data));
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    if (message.method === 'Runtime.consoleAPICalled') {
      this.console.push(message.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    } else if (message.method === 'Runtime.exceptionThrown') {
      this.console.push('exception: ' + message.params.exceptionDetails.exception?.description);
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description}`);
    return result.value;
  }

  // Waits until `expression` is truthy in the page, at most `seconds`.
  async waitFor(expression, seconds, what = expression) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await this.evaluate(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) {
        throw new Error(`gave up after ${seconds} s waiting for ${what}; console:\n${this.console.slice(-30).join('\n')}`);
      }
      await sleep(100);
    }
  }

  async navigate(url) {
    const loaded = this.nextEvent('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = this.nextEvent('Page.loadEventFired');
    await this.send('Page.reload', { ignoreCache: false });
    await loaded;
  }

  nextEvent(method) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method === method) {
          this.listeners.splice(this.listeners.indexOf(listener), 1);
          resolve(message.params);
        }
      };
      this.listeners.push(listener);
    });
  }

  // A phone's screen: `width` x `height` CSS pixels, touch input.
  async emulatePhone(width, height, scale = 1) {
    await this.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: scale, mobile: true,
    });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // One touch event; `points` are [x, y] in CSS pixels, one per finger (ids 0, 1, ...).
  touch(type, points) {
    return this.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 1, radiusY: 1, force: 1 })),
    });
  }

  async tap(x, y) {
    await this.touch('touchStart', [[x, y]]);
    await sleep(60);
    await this.touch('touchEnd', []);
  }

  // Two fingers around (cx, cy), from `from` to `to` pixels apart, in `steps` moves.
  async pinch(cx, cy, from, to, steps = 10) {
    const fingers = (d) => [[cx - d / 2, cy], [cx + d / 2, cy]];
    await this.touch('touchStart', fingers(from));
    for (let i = 1; i <= steps; ++i) {
      await sleep(30);
      await this.touch('touchMove', fingers(from + ((to - from) * i) / steps));
    }
    await this.touch('touchEnd', []);
  }

  close() {
    this.socket.close();
  }
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
