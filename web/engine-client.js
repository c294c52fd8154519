// The duel engine, as the page uses it: on the page's own thread for what is
// over in moments (a duel: some microseconds), in a worker for what may take
// a while (the odds). Both answer alike:
//
//   const engine = new EngineHere();          // or new EngineWorker()
//   await engine.ready;                       // rejects if the engine cannot load
//   const answer = await engine.ask('duel', kind, texts);
//
// An answer is the engine's own, or {failed: true, stopped} (see
// engine-api.js). Once an engine has stopped, or never loaded, it answers
// every question at once with {failed: true, stopped: true}.
//
// The page loads quorvane-engine.js and engine-api.js before this module.

const kStopped = Object.freeze({ failed: true, stopped: true });

export class EngineHere {
    constructor() {
        this.engine = null;
        this.ready = new Promise((resolve) => resolve(self.QuorvaneEngine()))
            .then((module) => {
                this.engine = module;
            });
    }

    async ask(op, kind, fields, extra = []) {
        try {
            await this.ready;
        } catch {
            return kStopped;
        }
        if (!this.engine)
            return kStopped;
        const answer = self.quorvaneAsk(this.engine, op, kind, fields, extra);
        if (answer.stopped)
            this.engine = null;
        return answer;
    }
}

export class EngineWorker {
    constructor() {
        this.nextId = 1;
        this.waiting = new Map();
        this.stopped = false;
        this.worker = new Worker('engine-worker.js');
        this.ready = new Promise((resolve, reject) => {
            this.worker.addEventListener('message', (event) => {
                const message = event.data;
                if (message.type === 'ready') {
                    resolve();
                } else if (message.type === 'failed') {
                    reject(new Error('the duel engine could not be loaded'));
                    this.stop();
                } else if (message.type === 'answer') {
                    this.waiting.get(message.id)?.(message.answer);
                    this.waiting.delete(message.id);
                }
            });
            this.worker.addEventListener('error', (event) => {
                event.preventDefault();
                reject(new Error('the duel engine could not be loaded'));
                this.stop();
            });
        });
        this.ready.catch(() => {}); // a worker that fails is answered for in ask()
    }

    // Asks the engine `op` (see engine-api.js) of duel type `kind` (0..2),
    // the eight field texts and the `extra` texts; resolves with its answer.
    ask(op, kind, fields, extra = []) {
        if (this.stopped)
            return Promise.resolve(kStopped);
        const id = this.nextId++;
        return new Promise((resolve) => {
            this.waiting.set(id, resolve);
            this.worker.postMessage({ id, op, kind, fields, extra });
        });
    }

    // Lets the worker work out these odds while it is idle, so that they are
    // there at once when asked for; nothing comes back.
    prepare(kind, fields) {
        if (!this.stopped)
            this.worker.postMessage({ op: 'prepare', kind, fields });
    }

    // The worker answers nothing more: whoever waits is told so.
    stop() {
        this.stopped = true;
        this.worker.terminate();
        for (const resolve of this.waiting.values())
            resolve(kStopped);
        this.waiting.clear();
    }
}

// Asks `engines` in turn: the first that has not stopped answers (a duel
// where the page's own engine has failed is played in the worker, odds
// where the worker has failed are worked out on the page).
export async function askFirst(engines, op, kind, fields, extra = []) {
    for (const engine of engines) {
        const answer = await engine.ask(op, kind, fields, extra);
        if (!answer.stopped)
            return answer;
    }
    return kStopped;
}
