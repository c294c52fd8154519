// The duel engine, as the page uses it: on the page's own thread for what is
// over in moments (a duel: some microseconds), in a worker for what may take
// a while (the odds). Both answer alike:
//
//   const engine = new EngineHere();          // or new EngineWorker()
//   await engine.ready;                       // rejects if the engine cannot load
//   const answer = await engine.ask('duel', kind, texts);
//
// The page loads quorvane-engine.js and engine-api.js before this module.

export class EngineHere {
    constructor() {
        this.engine = null;
        this.ready = new Promise((resolve) => resolve(self.QuorvaneEngine()))
            .then((module) => {
                this.engine = module;
            });
    }

    async ask(op, kind, fields) {
        try {
            await this.ready;
        } catch {
            return { failed: true };
        }
        return self.quorvaneAsk(this.engine, op, kind, fields);
    }
}

export class EngineWorker {
    constructor() {
        this.nextId = 1;
        this.waiting = new Map();
        this.worker = new Worker('engine-worker.js');
        this.ready = new Promise((resolve, reject) => {
            this.worker.addEventListener('message', (event) => {
                const message = event.data;
                if (message.type === 'ready') {
                    resolve();
                } else if (message.type === 'failed') {
                    reject(new Error('the duel engine could not be loaded'));
                    this.failAll();
                } else if (message.type === 'answer') {
                    this.waiting.get(message.id)?.(message.answer);
                    this.waiting.delete(message.id);
                }
            });
            this.worker.addEventListener('error', (event) => {
                event.preventDefault();
                reject(new Error('the duel engine could not be loaded'));
                this.failAll();
            });
        });
    }

    // Asks the engine for a duel ('duel') or its odds ('odds') of duel type
    // `kind` (0..2) from the eight field texts; resolves with its answer.
    ask(op, kind, fields) {
        const id = this.nextId++;
        return new Promise((resolve) => {
            this.waiting.set(id, resolve);
            this.worker.postMessage({ id, op, kind, fields });
        });
    }

    failAll() {
        for (const resolve of this.waiting.values())
            resolve({ failed: true });
        this.waiting.clear();
    }
}
