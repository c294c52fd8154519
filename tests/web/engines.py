"""The three browser engines Debian ships, started for automation, each behind
the same small part of Selenium's WebDriver interface that the page's tests
and benchmarks use:

    browser = engines.start('firefox')     # 'chromium', 'webkit' or 'firefox'
    browser.get(url); browser.execute_script('return document.title')
    browser.find_element(By.ID, 'btn1').click()
    engines.actions(browser).send_keys(Keys.ESCAPE).perform()
    browser.quit()

Chromium through chromium-driver, WebKitGTK (MiniBrowser) through
WebKitWebDriver (it needs an X display: see display()), and Firefox ESR over
WebDriver BiDi, spoken directly over its socket, since Debian has no
geckodriver. `browser.engine` is the engine's name, `browser.version` its
version, `browser.has_cdp` whether Chromium's DevTools commands work.
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

import websocket
from selenium import webdriver
from selenium.common.exceptions import (JavascriptException, NoAlertPresentException,
                                        NoSuchElementException)
from selenium.webdriver.chrome.options import Options as ChromeOptions
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

NAMES = {'chromium': 'Chromium', 'webkit': 'WebKitGTK', 'firefox': 'Firefox ESR'}
MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'


def free_port():
    """A local port that nothing listens on just now."""
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


def display():
    """An X display for WebKitGTK, which has no headless mode of its own:
    the one in DISPLAY, or a new Xvfb (returned, to be terminated)."""
    if os.environ.get('DISPLAY'):
        return None
    number = 90 + os.getpid() % 9
    process = subprocess.Popen(['Xvfb', f':{number}', '-screen', '0', '1366x900x24', '-nolisten',
                                'tcp'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ['DISPLAY'] = f':{number}'
    for _ in range(50):
        if os.path.exists(f'/tmp/.X11-unix/X{number}'):
            break
        time.sleep(0.1)
    return process


def start(engine, width=1280, height=900):
    """A new browser of `engine` with a fresh profile."""
    if engine == 'chromium':
        browser = chromium(width, height)
    elif engine == 'webkit':
        browser = WebKit(width, height)
    elif engine == 'firefox':
        return Firefox(width, height)
    else:
        raise ValueError(f'no browser engine called {engine}')
    browser.engine = engine
    browser.version = browser.capabilities.get('browserVersion', '?')
    browser.set_script_timeout(120)
    return browser


def chromium(width, height):
    options = ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ['--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu',
                     '--no-first-run', '--disable-background-networking', '--disable-sync',
                     '--disable-component-update', '--disable-quic',
                     f'--window-size={width},{height}',
                     '--user-data-dir=' + tempfile.mkdtemp(prefix='quorvane-chromium-')]:
        options.add_argument(argument)
    browser = webdriver.Chrome(service=ChromeService('/usr/bin/chromedriver'), options=options)
    browser.has_cdp = True
    return browser


class WebKit(webdriver.Remote):
    """MiniBrowser through a WebKitWebDriver of our own: Selenium's own
    launcher sends capabilities that this driver will not match."""

    def __init__(self, width, height):
        port = free_port()
        self.service = subprocess.Popen(['WebKitWebDriver', f'--port={port}'],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        capabilities = {'browserName': 'MiniBrowser',
                        'webkitgtk:browserOptions': {'binary': MINIBROWSER,
                                                     'args': ['--automation']}}
        try:
            for attempt in range(50):
                try:
                    super().__init__(command_executor=f'http://127.0.0.1:{port}',
                                     desired_capabilities=capabilities)
                    break
                except Exception:  # the driver is not listening yet
                    if attempt == 49:
                        raise
                    time.sleep(0.1)
            self.set_window_size(width, height)
        except BaseException:
            self.stop()
            raise
        self.has_cdp = False

    def quit(self):
        try:
            super().quit()
        finally:
            self.stop()

    def stop(self):
        self.service.terminate()
        self.service.wait()


def actions(browser):
    """Key presses for the focused element, as Selenium's ActionChains."""
    return browser.actions() if isinstance(browser, Firefox) else ActionChains(browser)


# ---- Firefox over WebDriver BiDi ----

MODIFIERS = {Keys.SHIFT, Keys.CONTROL, Keys.ALT, Keys.META}


class Firefox:
    """Firefox ESR driven over WebDriver BiDi, with the part of Selenium's
    WebDriver interface the page's tests use."""

    def __init__(self, width, height):
        self.engine = 'firefox'
        self.has_cdp = False
        self.prompts = []
        port = free_port()
        self.profile = tempfile.mkdtemp(prefix='quorvane-firefox-')
        # As geckodriver would set them: focus kept by a window that is not
        # the desktop's active one, and nothing fetched unasked.
        with open(os.path.join(self.profile, 'user.js'), 'w', encoding='utf-8') as prefs:
            prefs.write('\n'.join(f'user_pref("{name}", {json.dumps(value)});' for name, value in {
                'focusmanager.testmode': True,
                'app.update.disabledForTesting': True,
                'browser.shell.checkDefaultBrowser': False,
                'datareporting.policy.dataSubmissionEnabled': False,
                'toolkit.telemetry.reportingpolicy.firstRun': False,
                'browser.startup.homepage_override.mstone': 'ignore',
                'network.captive-portal-service.enabled': False,
                'network.connectivity-service.enabled': False,
            }.items()) + '\n')
        self.process = subprocess.Popen(
            ['firefox-esr', '--headless', '--no-remote', '--profile', self.profile,
             f'--remote-debugging-port={port}', 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.connect(port)
            self.set_window_size(width, height)
        except BaseException:
            self.stop()
            raise

    def connect(self, port):
        # The WebSocket library leaves a refused socket unclosed, so it is
        # handed the port only once a plain probe finds Firefox listening.
        for _ in range(300):
            with socket.socket() as probe:
                if probe.connect_ex(('127.0.0.1', port)) == 0:
                    break
            time.sleep(0.1)
        else:
            raise RuntimeError('Firefox did not open its WebDriver BiDi socket')
        for attempt in range(50):
            try:
                # Firefox refuses a socket whose handshake names an origin.
                self.socket = websocket.create_connection(f'ws://127.0.0.1:{port}/session',
                                                          suppress_origin=True)
                break
            except (OSError, websocket.WebSocketException):
                if attempt == 49:
                    raise
                time.sleep(0.1)
        self.next_id = 0
        session = self.command('session.new', {'capabilities': {'alwaysMatch': {
            'unhandledPromptBehavior': {'default': 'ignore'}}}})
        self.version = session['capabilities'].get('browserVersion', '?')
        self.capabilities = session['capabilities']
        # A window of its own: the one Firefox opens with never has the focus,
        # and without it no focus events fire and Enter presses no button.
        self.context = self.command('browsingContext.create', {'type': 'window'})['context']
        self.command('browsingContext.activate', {'context': self.context})
        self.command('session.subscribe', {'events': ['browsingContext.userPromptOpened']})

    def command(self, method, params):
        self.next_id += 1
        self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('method') == 'browsingContext.userPromptOpened':
                self.prompts.append(message['params'].get('message', ''))
                continue
            if message.get('id') != self.next_id:
                continue  # another event
            if message.get('type') == 'error':
                raise RuntimeError(f'{method}: {message.get("error")}: {message.get("message")}')
            return message['result']

    # -- the page --

    def get(self, url):
        self.prompts.clear()
        self.command('browsingContext.navigate',
                     {'context': self.context, 'url': url, 'wait': 'complete'})

    def refresh(self):
        self.command('browsingContext.reload', {'context': self.context, 'wait': 'complete'})

    def set_window_size(self, width, height):
        self.command('browsingContext.setViewport',
                     {'context': self.context, 'viewport': {'width': width, 'height': height}})

    def set_script_timeout(self, seconds):
        pass  # a script runs until it settles

    @property
    def title(self):
        return self.execute_script('return document.title')

    def save_screenshot(self, path):
        shot = self.command('browsingContext.captureScreenshot', {'context': self.context})
        with open(path, 'wb') as file:
            file.write(base64.b64decode(shot['data']))

    @property
    def switch_to(self):
        return self

    @property
    def alert(self):
        if not self.prompts:
            raise NoAlertPresentException('no alert')
        return type('Alert', (), {'text': self.prompts[-1]})()

    def execute_cdp_cmd(self, *args):
        raise NotImplementedError('Firefox has no Chromium DevTools commands')

    def quit(self):
        try:
            self.command('session.end', {})
        except (RuntimeError, OSError, websocket.WebSocketException):
            pass
        self.stop()

    def stop(self):
        if getattr(self, 'socket', None):
            self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    # -- scripts --

    def call(self, declaration, args, wait):
        result = self.command('script.callFunction', {
            'functionDeclaration': declaration, 'awaitPromise': wait,
            'target': {'context': self.context},
            'arguments': [self.to_remote(arg) for arg in args],
            'serializationOptions': {'maxDomDepth': 0, 'maxObjectDepth': 20},
            'resultOwnership': 'none'})
        if result.get('type') == 'exception':
            details = result['exceptionDetails']
            raise JavascriptException(details.get('text', 'a script failed'))
        return self.from_remote(result['result'])

    def execute_script(self, code, *args):
        return self.call(f'function() {{\n{code}\n}}', args, False)

    def execute_async_script(self, code, *args):
        return self.call('function(...args) { return new Promise((done) => {'
                         f' (function() {{\n{code}\n}}).apply(null, [...args, done]); }}); }}',
                         args, True)

    def to_remote(self, value):
        if isinstance(value, FirefoxElement):
            return {'sharedId': value.shared_id}
        if value is None:
            return {'type': 'null'}
        if isinstance(value, bool):
            return {'type': 'boolean', 'value': value}
        if isinstance(value, (int, float)):
            return {'type': 'number', 'value': value}
        if isinstance(value, (list, tuple)):
            return {'type': 'array', 'value': [self.to_remote(v) for v in value]}
        if isinstance(value, dict):
            return {'type': 'object',
                    'value': [[str(k), self.to_remote(v)] for k, v in value.items()]}
        return {'type': 'string', 'value': str(value)}

    def from_remote(self, remote):
        kind = remote.get('type')
        if kind in ('undefined', 'null'):
            return None
        if kind == 'number':
            value = remote['value']
            return value if isinstance(value, (int, float)) else float(value.replace(
                'Infinity', 'inf'))
        if kind in ('string', 'boolean'):
            return remote['value']
        if kind == 'array':
            return [self.from_remote(v) for v in remote.get('value', [])]
        if kind == 'object':
            return {key if isinstance(key, str) else str(self.from_remote(key)):
                    self.from_remote(v) for key, v in remote.get('value', [])}
        if kind == 'node':
            return FirefoxElement(self, remote['sharedId'])
        return None

    # -- elements and keys --

    def find_element(self, by, value):
        if by != By.ID:
            raise NotImplementedError('elements are found by id')
        element = self.execute_script('return document.getElementById(arguments[0])', value)
        if element is None:
            raise NoSuchElementException(f'no element {value}')
        return element

    def actions(self):
        return FirefoxKeys(self)

    def perform_keys(self, keys):
        """Presses `keys` (Selenium's Keys values among characters): a modifier
        is held until the end, as Selenium's send_keys does."""
        steps = []
        held = []
        for key in keys:
            if key in MODIFIERS:
                steps.append({'type': 'keyDown', 'value': key})
                held.append(key)
            else:
                steps += [{'type': 'keyDown', 'value': key}, {'type': 'keyUp', 'value': key}]
        steps += [{'type': 'keyUp', 'value': key} for key in reversed(held)]
        self.key_actions(steps)

    def key_actions(self, steps):
        self.command('input.performActions', {'context': self.context, 'actions': [
            {'type': 'key', 'id': 'keyboard', 'actions': steps}]})
        self.command('input.releaseActions', {'context': self.context})


class FirefoxKeys:
    """Key presses chained as with Selenium's ActionChains."""

    def __init__(self, browser):
        self.browser = browser
        self.steps = []

    def send_keys(self, *keys):
        for key in ''.join(keys):
            self.steps += [{'type': 'keyDown', 'value': key}, {'type': 'keyUp', 'value': key}]
        return self

    def key_down(self, key):
        self.steps.append({'type': 'keyDown', 'value': key})
        return self

    def key_up(self, key):
        self.steps.append({'type': 'keyUp', 'value': key})
        return self

    def perform(self):
        self.browser.key_actions(self.steps)


class FirefoxElement:
    """An element of the page, found over BiDi."""

    def __init__(self, browser, shared_id):
        self.browser = browser
        self.shared_id = shared_id

    def run(self, code, *args):
        return self.browser.execute_script(code, self, *args)

    def click(self):
        # Into view, and still: the pointer goes where the element is once any
        # scrolling of the page's own has ended.
        self.browser.execute_async_script('''const [element, done] = arguments;
            element.scrollIntoView({block: 'center', inline: 'nearest', behavior: 'instant'});
            let last = null;
            const look = () => {
                const box = element.getBoundingClientRect();
                const now = box.top + ',' + box.left + ',' + window.scrollY;
                if (now === last) done(); else { last = now; setTimeout(look, 50); }
            };
            look();''', self)
        self.browser.command('input.performActions', {'context': self.browser.context, 'actions': [
            {'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
             'actions': [
                 {'type': 'pointerMove', 'x': 0, 'y': 0,
                  'origin': {'type': 'element', 'element': {'sharedId': self.shared_id}}},
                 {'type': 'pointerDown', 'button': 0},
                 {'type': 'pointerUp', 'button': 0}]}]})
        self.browser.command('input.releaseActions', {'context': self.browser.context})

    def send_keys(self, *keys):
        self.run('''const element = arguments[0];
            if (document.activeElement !== element) {
                element.focus();
                if (typeof element.setSelectionRange === 'function')
                    element.setSelectionRange(element.value.length, element.value.length);
            }''')
        self.browser.perform_keys(list(''.join(keys)))

    def clear(self):
        self.run('''const element = arguments[0];
            element.focus({preventScroll: true});
            element.value = '';
            element.dispatchEvent(new Event('input', {bubbles: true}));
            element.dispatchEvent(new Event('change', {bubbles: true}));''')

    def get_property(self, name):
        return self.run('return arguments[0][arguments[1]]', name)

    def get_attribute(self, name):
        return self.run('''const [element, name] = arguments;
            const property = element[name];
            if (name === 'href' || typeof property === 'boolean')
                return property === false ? null : String(property);
            return element.getAttribute(name);''', name)

    def is_displayed(self):
        return self.run('''const element = arguments[0];
            return element.checkVisibility({visibilityProperty: true, opacityProperty: true})
                && element.getClientRects().length > 0;''')

    def is_selected(self):
        return bool(self.run('return arguments[0].checked || arguments[0].selected'))

    @property
    def text(self):
        return self.run('return arguments[0].innerText')

    @property
    def accessible_name(self):
        raise NotImplementedError('BiDi does not give accessible names')
