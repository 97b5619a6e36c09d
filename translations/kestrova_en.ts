<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>kestrova</name>
    <message>
        <source>Демонстрация: имитация UART</source>
        <translation>Demo: simulated UART</translation>
    </message>
    <message>
        <source>неизвестный декодер «%1» (есть uart, i2c, spi, nec)</source>
        <translation>unknown decoder &quot;%1&quot; (there are uart, i2c, spi, nec)</translation>
    </message>
    <message>
        <source>декодер %1: «%2» не вида КЛЮЧ=ЗНАЧЕНИЕ</source>
        <translation>decoder %1: &quot;%2&quot; is not of the form KEY=VALUE</translation>
    </message>
    <message>
        <source>декодер %1: неизвестный параметр «%2»</source>
        <translation>decoder %1: unknown option &quot;%2&quot;</translation>
    </message>
    <message>
        <source>декодер %1: параметр %2 задан дважды</source>
        <translation>decoder %1: option %2 is given twice</translation>
    </message>
    <message>
        <source>декодер %1: не задан параметр %2</source>
        <translation>decoder %1: option %2 is missing</translation>
    </message>
    <message>
        <source>декодер %1: недопустимое значение %2=«%3»</source>
        <translation>decoder %1: invalid value %2=&quot;%3&quot;</translation>
    </message>
    <message>
        <source>декодер %1: линия %2 задана и для %3, и для %4</source>
        <translation>decoder %1: line %2 is given for both %3 and %4</translation>
    </message>
    <message>
        <source>Фронты (0→1)</source>
        <translation>Rising edges (0→1)</translation>
    </message>
    <message>
        <source>Спады (1→0)</source>
        <translation>Falling edges (1→0)</translation>
    </message>
    <message>
        <source>Время в 1</source>
        <translation>Time at 1</translation>
    </message>
    <message>
        <source>Время в 0</source>
        <translation>Time at 0</translation>
    </message>
    <message>
        <source>Заполнение</source>
        <translation>Duty cycle</translation>
    </message>
    <message>
        <source>Период</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Импульсы 1</source>
        <translation>Pulses at 1</translation>
    </message>
    <message>
        <source>Импульс 1, мин.</source>
        <translation>Pulse at 1, min.</translation>
    </message>
    <message>
        <source>Импульс 1, макс.</source>
        <translation>Pulse at 1, max.</translation>
    </message>
    <message>
        <source>Импульс 1, средн.</source>
        <translation>Pulse at 1, mean</translation>
    </message>
    <message>
        <source>Импульсы 0</source>
        <translation>Pulses at 0</translation>
    </message>
    <message>
        <source>Импульс 0, мин.</source>
        <translation>Pulse at 0, min.</translation>
    </message>
    <message>
        <source>Импульс 0, макс.</source>
        <translation>Pulse at 0, max.</translation>
    </message>
    <message>
        <source>Импульс 0, средн.</source>
        <translation>Pulse at 0, mean</translation>
    </message>
    <message>
        <source>слишком глубокая вложенность $scope</source>
        <translation>$scope nested too deeply</translation>
    </message>
    <message>
        <source>в файле нет однобитного сигнала «%1»</source>
        <translation>the file has no one-bit signal &quot;%1&quot;</translation>
    </message>
    <message>
        <source>выбор сигналов для линий бывает только у файла VCD, а это CSV</source>
        <translation>signals can be chosen for the lines only in a VCD file, and this is CSV</translation>
    </message>
    <message>
        <source>Недостаточно памяти для записи PNG</source>
        <translation>Not enough memory to write the PNG</translation>
    </message>
    <message>
        <source>Ошибка PNG: %1</source>
        <translation>PNG error: %1</translation>
    </message>
    <message>
        <source>записи с одинаковым временем у предела времени: в VCD их отметки вышли бы за предел</source>
        <translation>records sharing a time at the time limit: in a VCD their stamps would pass the limit</translation>
    </message>
</context>
<context>
    <name>kestrova::TAboutForm</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Программа написана на кафедре
вычислительной техники университета
для лабораторных работ по курсу
«Интерфейсы периферийных устройств
вычислительных машин».

Разработчик: кафедра, группа разработки Kestrova

В программе использованы компоненты:

- доступа к портам ввода-вывода;
- таймера высокого разрешения;
- элементов пользовательского интерфейса.</source>
        <translation>Written at the department of computer
engineering of the university
for the laboratory work of the course
“Interfaces of computer peripheral
devices”.

Developer: department, Kestrova development group

The program uses components:

- for I/O port access;
- of a high-resolution timer;
- of the user interface.</translation>
    </message>
    <message>
        <source>Написать письмо</source>
        <translation>Write a letter</translation>
    </message>
    <message>
        <source>логический анализатор  ver. 1.2</source>
        <translation>logic analyser  ver. 1.2</translation>
    </message>
</context>
<context>
    <name>kestrova::TDecoderPanel</name>
    <message>
        <source>Декодер</source>
        <translation>Decoder</translation>
    </message>
    <message>
        <source>Начало, мкс</source>
        <translation>Start, µs</translation>
    </message>
    <message>
        <source>Конец, мкс</source>
        <translation>End, µs</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Ошибки</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>Декодеры</source>
        <translation>Decoders</translation>
    </message>
    <message>
        <source>Декодер протокола</source>
        <translation>Protocol decoder</translation>
    </message>
    <message>
        <source>Параметры декодера: КЛЮЧ=ЗНАЧЕНИЕ через запятую, например line=RI,baud=9600</source>
        <translation>Decoder options: KEY=VALUE separated by commas, for example line=RI,baud=9600</translation>
    </message>
    <message>
        <source>На сохраняемом рисунке</source>
        <translation>In the saved picture</translation>
    </message>
    <message>
        <source>Сохранять рисунок вместе с полосами декодеров под диаграммой</source>
        <translation>Save the picture with the decoder bands under the diagram</translation>
    </message>
    <message>
        <source>Отметки в CSV...</source>
        <translation>Annotations to CSV...</translation>
    </message>
    <message>
        <source>Сохранить отметки декодеров в файл CSV</source>
        <translation>Save the decoders' annotations to a CSV file</translation>
    </message>
    <message>
        <source>Отметки декодеров; щелчок ставит маркер A на начало отметки</source>
        <translation>Decoder annotations; a click puts marker A on the start of one</translation>
    </message>
</context>
<context>
    <name>kestrova::TLiveView</name>
    <message>
        <source>%1 из %2 ms, изменений: %3</source>
        <translation>%1 of %2 ms, changes: %3</translation>
    </message>
</context>
<context>
    <name>kestrova::TMainWindow</name>
    <message>
        <source>Данные (*.vcd *.csv)|*.vcd;*.csv|Value Change Dump (*.vcd)|*.vcd|CSV (*.csv)|*.csv|Все файлы (*)|*</source>
        <translation>Data (*.vcd *.csv)|*.vcd;*.csv|Value Change Dump (*.vcd)|*.vcd|CSV (*.csv)|*.csv|All files (*)|*</translation>
    </message>
    <message>
        <source>Выбрать цвет диаграммы</source>
        <translation>Choose the trace colour</translation>
    </message>
    <message>
        <source>Сохранить данные (Ctrl+S)</source>
        <translation>Save data (Ctrl+S)</translation>
    </message>
    <message>
        <source>О программе (F1)</source>
        <translation>About (F1)</translation>
    </message>
    <message>
        <source>Открыть данные (Ctrl+O)</source>
        <translation>Open data (Ctrl+O)</translation>
    </message>
    <message>
        <source>Захват</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>Начать запись данных</source>
        <translation>Start recording data</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Остановить запись данных</source>
        <translation>Stop recording data</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Осциллограммы</source>
        <translation>Waveforms</translation>
    </message>
    <message>
        <source>Испорльзуемый порт</source>
        <translation>Port in use</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Выбрать нестандартный адрес порта</source>
        <translation>Choose a non-standard port address</translation>
    </message>
    <message>
        <source>Время захвата (ms)</source>
        <translation>Capture time (ms)</translation>
    </message>
    <message>
        <source>Время записи сигнала</source>
        <translation>Signal recording time</translation>
    </message>
    <message>
        <source>Удерживать сигналы</source>
        <translation>Hold signals</translation>
    </message>
    <message>
        <source>Удерживать сигнал RTS</source>
        <translation>Hold the RTS signal</translation>
    </message>
    <message>
        <source>Удерживать сигнал DTR</source>
        <translation>Hold the DTR signal</translation>
    </message>
    <message>
        <source>Использовать TSC</source>
        <translation>Use TSC</translation>
    </message>
    <message>
        <source>Использовать аппаратный таймер</source>
        <translation>Use the hardware timer</translation>
    </message>
    <message>
        <source>Запуск по изменению сигнала</source>
        <translation>Trigger on signal change</translation>
    </message>
    <message>
        <source>Запускать измерение при изменении сигнала CTS</source>
        <translation>Start measuring when CTS changes</translation>
    </message>
    <message>
        <source>Запускать измерение при изменении сигнала DSR</source>
        <translation>Start measuring when DSR changes</translation>
    </message>
    <message>
        <source>Запускать измерение при изменении сигнала RI</source>
        <translation>Start measuring when RI changes</translation>
    </message>
    <message>
        <source>Запускать измерение при изменении сигнала DCD</source>
        <translation>Start measuring when DCD changes</translation>
    </message>
    <message>
        <source>Масштаб</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Масштаб отображения сигнала</source>
        <translation>Signal display scale</translation>
    </message>
    <message>
        <source>Сетка</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Отображать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Отображение сетки на диаграмме</source>
        <translation>Show the grid on the diagram</translation>
    </message>
    <message>
        <source>С разметкой</source>
        <translation>With captions</translation>
    </message>
    <message>
        <source>Показать разметку сетки по времени</source>
        <translation>Show time captions on the grid</translation>
    </message>
    <message>
        <source>Через одну</source>
        <translation>Every other</translation>
    </message>
    <message>
        <source>Показывать разметку по времени только для каждого второго деления</source>
        <translation>Show time captions on every second division only</translation>
    </message>
    <message>
        <source>Расстояние между делениями сетки</source>
        <translation>Distance between grid divisions</translation>
    </message>
    <message>
        <source>мкс/дел</source>
        <translation>µs/div</translation>
    </message>
    <message>
        <source>В микросекундах</source>
        <translation>In microseconds</translation>
    </message>
    <message>
        <source>Показывать значения в микросекундах</source>
        <translation>Show values in microseconds</translation>
    </message>
    <message>
        <source>В миллисекундах</source>
        <translation>In milliseconds</translation>
    </message>
    <message>
        <source>Показывать значения в миллисекундах</source>
        <translation>Show values in milliseconds</translation>
    </message>
    <message>
        <source>Отображать сигналы</source>
        <translation>Show signals</translation>
    </message>
    <message>
        <source>Инвертировать</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Используется TSC:</source>
        <translation>TSC in use:</translation>
    </message>
    <message>
        <source>Частота таймера:</source>
        <translation>Timer rate:</translation>
    </message>
    <message>
        <source>Время последнего захвата:</source>
        <translation>Last capture time:</translation>
    </message>
    <message>
        <source>Время последнего захвата: %1 ms</source>
        <translation>Last capture time: %1 ms</translation>
    </message>
    <message>
        <source>Используется TSC: ДА</source>
        <translation>TSC in use: YES</translation>
    </message>
    <message>
        <source>Используется TSC: НЕТ</source>
        <translation>TSC in use: NO</translation>
    </message>
    <message>
        <source>Частота таймера: </source>
        <translation>Timer rate: </translation>
    </message>
    <message>
        <source>Сигнал ещё не записан: сохранять нечего</source>
        <translation>No signal recorded yet: nothing to save</translation>
    </message>
    <message>
        <source>Новый адрес</source>
        <translation>New address</translation>
    </message>
    <message>
        <source>Введите новый адрес в шестнадцатиричном формате</source>
        <translation>Enter the new address in hexadecimal</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Частота таймера: измеряется…</source>
        <translation>Timer rate: measuring…</translation>
    </message>
</context>
<context>
    <name>kestrova::TMeasurePanel</name>
    <message>
        <source>Измерения</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Измерения на отрезке между маркерами A и B по записанным уровням линий</source>
        <translation>Measurements over the span between markers A and B from the recorded line levels</translation>
    </message>
    <message>
        <source>Частота 1 / |B − A|</source>
        <translation>Frequency 1 / |B − A|</translation>
    </message>
    <message>
        <source>%1 = %2 при %3</source>
        <translation>%1 = %2 at %3</translation>
    </message>
    <message>
        <source>Импульс %1: %2</source>
        <translation>Pulse at level %1: %2</translation>
    </message>
    <message>
        <source>Период: %1 (%2), заполнение %3</source>
        <translation>Period: %1 (%2), duty cycle %3</translation>
    </message>
    <message>
        <source>Период: %1</source>
        <translation>Period: %1</translation>
    </message>
</context>
<context>
    <name>kestrova::TSvgShapes</name>
    <message>
        <source>Рисунок SVG диаграммы %1 × %2 точек занял бы больше 256 МБ: уменьшите масштаб или уберите сетку</source>
        <translation>An SVG picture of the %1 × %2 pixel diagram would take more than 256 MB: reduce the scale or hide the grid</translation>
    </message>
</context>
<context>
    <name>kestrova::TTraceLinesDialog</name>
    <message>
        <source>Линии трассы</source>
        <translation>Trace lines</translation>
    </message>
    <message>
        <source>Сигналы файла «%1» названы не CTS, DSR, RI, DCD.
Выберите сигнал для каждой линии:</source>
        <translation>The signals of the file &quot;%1&quot; are not named CTS, DSR, RI, DCD.
Choose a signal for each line:</translation>
    </message>
    <message>
        <source>(нет)</source>
        <translation>(none)</translation>
    </message>
</context>
<context>
    <name>kestrova::cli</name>
    <message>
        <source>после %1 нужно значение</source>
        <comment>--lang</comment>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>параметр %1 задан дважды</source>
        <comment>--lang</comment>
        <translation>option %1 is given twice</translation>
    </message>
    <message>
        <source>--lang: нужен ru или en, а не «%1»</source>
        <translation>--lang: expected ru or en, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>время не бывает отрицательным</source>
        <translation>a time cannot be negative</translation>
    </message>
    <message>
        <source>не указан файл трассы (.vcd или .csv)</source>
        <translation>no trace file given (.vcd or .csv)</translation>
    </message>
    <message>
        <source>--from больше, чем --to</source>
        <translation>--from is greater than --to</translation>
    </message>
    <message>
        <source>Ошибка: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Однобитные сигналы файла: </source>
        <translation>One-bit signals of the file: </translation>
    </message>
    <message>
        <source>Выберите их для CTS, DSR, RI, DCD параметром --lines, например --lines </source>
        <translation>Choose them for CTS, DSR, RI, DCD with --lines, for example --lines </translation>
    </message>
    <message>
        <source>--lines: нужны четыре сигнала через запятую для CTS, DSR, RI, DCD (- — линии нет), а не «%1»</source>
        <translation>--lines: expected four signals separated by commas for CTS, DSR, RI, DCD (- for no line), not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>не указан ни один декодер (--decoder ИМЯ:КЛЮЧ=ЗНАЧЕНИЕ,...)</source>
        <translation>no decoder given (--decoder NAME:KEY=VALUE,...)</translation>
    </message>
    <message>
        <source>Запись прервана (Ctrl+C); записанное сохранено</source>
        <translation>Recording interrupted (Ctrl+C); what was recorded is kept</translation>
    </message>
    <message>
        <source>Доступ: моделируемый UART демонстрации</source>
        <translation>Access: the demo&apos;s simulated UART</translation>
    </message>
    <message>
        <source>Приоритет записи: </source>
        <translation>Recording priority: </translation>
    </message>
</context>
<context>
    <name>kestrova::cli::TCliHost</name>
    <message>
        <source>Запись: %1 из %2 ms, изменений: %3</source>
        <translation>Recording: %1 of %2 ms, changes: %3</translation>
    </message>
    <message>
        <source>Подготовка…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>Ожидание запуска…</source>
        <translation>Waiting for the trigger…</translation>
    </message>
</context>
<context>
    <name>std</name>
    <message>
        <source> мкс</source>
        <translation> µs</translation>
    </message>
    <message>
        <source> мс</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>мкс</source>
        <translation>µs</translation>
    </message>
    <message>
        <source>мс</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Гц</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>кГц</source>
        <translation>kHz</translation>
    </message>
    <message>
        <source>МГц</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>Использование: kestrova-cli measure ТРАССА [--from МКС] [--to МКС] [--json]

Измерения на отрезке трассы (.vcd или .csv) для каждой линии CTS, DSR, RI,
DCD, по записанным уровням (бит установлен = 1, без инверсии отображения):
фронты и спады, время в 1 и в 0, заполнение, период и частота по фронтам,
число, наименьшая, наибольшая и средняя длительность импульсов 1 и 0.
Те же цифры показывает страница «Измерения» окна для отрезка A..B.

Параметры:
  --from МКС   начало отрезка, мкс от начала записи (по умолчанию 0)
  --to МКС     конец отрезка (по умолчанию конец трассы); отрезок
               обрезается по концу трассы
  --json       один объект JSON вместо таблицы: from_us, to_us, span_us,
               span_hz и lines.CTS..lines.DCD с rising, falling, high_us,
               low_us, duty (доля от 0 до 1), period_us, frequency_hz,
               high_pulses, high_min_us, high_max_us, high_mean_us,
               low_pulses, low_min_us, low_max_us, low_mean_us; null там,
               где величины нет
</source>
        <translation>Usage: kestrova-cli measure TRACE [--from US] [--to US] [--json]

Measurements over a span of a trace (.vcd or .csv) for each line CTS, DSR, RI,
DCD, from the recorded levels (bit set = 1, without the display&apos;s inversion):
rising and falling edges, time at 1 and at 0, duty cycle, period and frequency
from the rising edges, count, shortest, longest and mean length of the pulses
at 1 and at 0. The window&apos;s &quot;Measurements&quot; page shows the same figures for
the span A..B.

Options:
  --from US    start of the span, µs from the start of recording (default 0)
  --to US      end of the span (default the end of the trace); the span is
               cut at the end of the trace
  --json       one JSON object instead of the table: from_us, to_us, span_us,
               span_hz and lines.CTS..lines.DCD with rising, falling, high_us,
               low_us, duty (fraction from 0 to 1), period_us, frequency_hz,
               high_pulses, high_min_us, high_max_us, high_mean_us,
               low_pulses, low_min_us, low_max_us, low_mean_us; null where
               a figure does not exist
</translation>
    </message>
    <message>
        <source>приоритет реального времени</source>
        <translation>real-time priority</translation>
    </message>
    <message>
        <source>реальное время с ограничением ядра</source>
        <translation>real time within the kernel&apos;s limit</translation>
    </message>
    <message>
        <source>обычный приоритет</source>
        <translation>normal priority</translation>
    </message>
    <message>
        <source>(верхний уровень)</source>
        <translation>(top level)</translation>
    </message>
    <message>
        <source>сигнал «%1» есть в нескольких областях: %2; нужно имя с областью, например %3</source>
        <translation>signal &quot;%1&quot; is in several scopes: %2; give the name with its scope, for example %3</translation>
    </message>
    <message>
        <source>  --lines A,B,C,D  сигналы файла VCD для CTS, DSR, RI, DCD по порядку, когда
                   они названы иначе; - — линии нет; повторяющееся имя —
                   с областью: top.com2.CTS
</source>
        <translation>  --lines A,B,C,D  the VCD file&apos;s signals for CTS, DSR, RI, DCD in this order,
                   when they are named otherwise; - for no line; a name that
                   repeats with its scope: top.com2.CTS
</translation>
    </message>
    <message>
        <source>(ничего не найдено)</source>
        <translation>(nothing found)</translation>
    </message>
    <message>
        <source>Использование: kestrova-cli decode ТРАССА --decoder ИМЯ[:КЛЮЧ=ЗНАЧЕНИЕ,...]
                 [--decoder ...] [--from МКС] [--to МКС] [--lines ...] [--json]

Декодирует протоколы на линиях трассы (.vcd или .csv) по записанным уровням
(бит установлен = 1). Декодируется вся трасса; выводятся отметки, которые
начинаются в [--from, --to]. Те же отметки показывает окно под диаграммой.

Декодеры и их параметры (в скобках значение по умолчанию; линии — CTS, DSR,
RI, DCD):
  uart  line (обязательна), baud (auto: по самому короткому импульсу, или
        число), bits 5..9 (8), parity none/even/odd (none), stop 1/1.5/2 (1),
        idle low/high (low)
  i2c   scl, sda (обязательны), idle high/low (high)
  spi   clk, mosi (обязательны), miso, cs, cs_active low/high (low),
        mode 0..3 (0), order msb/lsb (msb), bits 1..32 (8)
  nec   line (обязательна), idle low/high (low)

Параметры:
  --decoder ...  декодер; можно несколько, выводятся в заданном порядке
  --from МКС     начало (по умолчанию 0)
  --to МКС       конец (по умолчанию конец трассы)
  --json         один объект JSON: decoders — список из decoder, options
                 (все параметры, baud=auto заменён найденной скоростью) и
                 annotations (start_us, end_us, type, поля типа, errors)
</source>
        <translation>Usage: kestrova-cli decode TRACE --decoder NAME[:KEY=VALUE,...]
                 [--decoder ...] [--from US] [--to US] [--lines ...] [--json]

Decodes protocols on the lines of a trace (.vcd or .csv) from the recorded
levels (bit set = 1). The whole trace is decoded; the annotations that start
in [--from, --to] are printed. The window shows the same annotations under
the diagram.

Decoders and their options (defaults in brackets; lines are CTS, DSR, RI,
DCD):
  uart  line (required), baud (auto: from the shortest pulse, or a
        number), bits 5..9 (8), parity none/even/odd (none), stop 1/1.5/2 (1),
        idle low/high (low)
  i2c   scl, sda (required), idle high/low (high)
  spi   clk, mosi (required), miso, cs, cs_active low/high (low),
        mode 0..3 (0), order msb/lsb (msb), bits 1..32 (8)
  nec   line (required), idle low/high (low)

Options:
  --decoder ...  a decoder; several may be given, printed in their order
  --from US      start (default 0)
  --to US        end (default the end of the trace)
  --json         one JSON object: decoders, a list of decoder, options
                 (every option, baud=auto replaced by the rate found) and
                 annotations (start_us, end_us, type, the type&apos;s fields, errors)
</translation>
    </message>
    <message>
        <source>Отрезок: %1 … %2, длина %3</source>
        <translation>Span: %1 … %2, length %3</translation>
    </message>
</context>
</TS>
