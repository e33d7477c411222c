// The class counts of `groupstat --width W` made by DuckDB on all cores, fetched whole:
// floor(v / W) and its count, v the COLUMN-th of COLUMNS comma-separated fields (no header).
// Prints each class's floor(v / W) and count, then the values counted and the milliseconds
// of the query alone.
//   node class_count.mjs FILE [WIDTH] [COLUMN COLUMNS]
import { DuckDBInstance } from '@duckdb/node-api';
import os from 'node:os';

const [file, width = '1', column = '1', columns = '1'] = process.argv.slice(2);
const fields = Array.from({ length: Number(columns) }, (_, i) =>
  i + 1 === Number(column) ? `'v': 'DOUBLE'` : `'c${i + 1}': 'VARCHAR'`);
const source = `read_csv('${file.replaceAll("'", "''")}', header = false, columns = {${fields.join(', ')}})`;
const query = `SELECT floor(v / ${Number(width)}) k, count(*) FROM ${source} GROUP BY k`;
const instance = await DuckDBInstance.create(':memory:', { threads: String(os.availableParallelism()) });
const connection = await instance.connect();
const start = process.hrtime.bigint();
const reader = await connection.runAndReadAll(query);
const rows = reader.getRows();
const ms = Number(process.hrtime.bigint() - start) / 1e6;
const counted = rows.reduce((sum, row) => sum + Number(row[1]), 0);
rows.sort((a, b) => Number(a[0]) - Number(b[0]));
console.log(rows.map((row) => `${Number(row[0])}\t${Number(row[1])}`).join('\n'));
console.log(`${counted} values counted, ${ms.toFixed(1)} ms`);
