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
    <message>
        <source>Недостаточно памяти для записи сигнала.</source>
        <translation>Not enough memory to record the signal.</translation>
    </message>
    <message>
        <source>Недостаточно памяти: запись остановлена досрочно, записанное сохранено (изменений: %1).</source>
        <translation>Out of memory: recording stopped early, what was recorded is kept (changes: %1).</translation>
    </message>
    <message>
        <source>нет записей для сохранения</source>
        <translation>no records to save</translation>
    </message>
    <message>
        <source>запись %1: %2</source>
        <translation>record %1: %2</translation>
    </message>
    <message>
        <source>время вне допустимых пределов</source>
        <translation>time out of range</translation>
    </message>
    <message>
        <source>время меньше, чем у предыдущей записи</source>
        <translation>time less than that of the previous record</translation>
    </message>
    <message>
        <source>состояние не байт 0..255</source>
        <translation>state is not a byte 0..255</translation>
    </message>
    <message>
        <source>непонятная единица времени %1</source>
        <translation>unknown time unit %1</translation>
    </message>
    <message>
        <source>время #%1 слишком велико (больше %2 мкс)</source>
        <translation>time #%1 too large (more than %2 µs)</translation>
    </message>
    <message>
        <source>файл обрывается до $enddefinitions</source>
        <translation>the file ends before $enddefinitions</translation>
    </message>
    <message>
        <source>это не файл VCD: в начале %1</source>
        <translation>not a VCD file: it starts with %1</translation>
    </message>
    <message>
        <source>в заголовке VCD ожидается ключевое слово, а не %1</source>
        <translation>a keyword expected in the VCD header, not %1</translation>
    </message>
    <message>
        <source>в $var не хватает слов</source>
        <translation>$var has too few words</translation>
    </message>
    <message>
        <source>в $var размер не число: %1</source>
        <translation>the size in $var is not a number: %1</translation>
    </message>
    <message>
        <source>слишком много переменных</source>
        <translation>too many variables</translation>
    </message>
    <message>
        <source>в файле нет сигналов CTS, DSR, RI, DCD</source>
        <translation>the file has no signals CTS, DSR, RI, DCD</translation>
    </message>
    <message>
        <source>время %1 слишком велико</source>
        <translation>time %1 too large</translation>
    </message>
    <message>
        <source>время не целое число: %1</source>
        <translation>time is not a whole number: %1</translation>
    </message>
    <message>
        <source>время идёт назад: #%1 после #%2</source>
        <translation>time goes backwards: #%1 after #%2</translation>
    </message>
    <message>
        <source>неожиданное ключевое слово %1</source>
        <translation>unexpected keyword %1</translation>
    </message>
    <message>
        <source>файл обрывается: нет кода переменной после %1</source>
        <translation>the file ends: no variable code after %1</translation>
    </message>
    <message>
        <source>пустое значение вектора</source>
        <translation>empty vector value</translation>
    </message>
    <message>
        <source>непонятное значение вектора %1</source>
        <translation>unknown vector value %1</translation>
    </message>
    <message>
        <source>непонятная запись %1</source>
        <translation>unknown entry %1</translation>
    </message>
    <message>
        <source>в файле нет ни одной отметки времени</source>
        <translation>the file has no time stamp</translation>
    </message>
    <message>
        <source>слишком длинная строка</source>
        <translation>line too long</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>не тот заголовок CSV: ожидается «%1», а в файле %2</source>
        <translation>wrong CSV header: expected &quot;%1&quot;, the file has %2</translation>
    </message>
    <message>
        <source>ожидается 6 полей через %1, а в строке %2</source>
        <translation>6 fields separated by %1 expected, the line has %2</translation>
    </message>
    <message>
        <source>табуляцию</source>
        <translation>tabs</translation>
    </message>
    <message>
        <source>время не число: %1</source>
        <translation>time is not a number: %1</translation>
    </message>
    <message>
        <source>время отрицательно: %1</source>
        <translation>time is negative: %1</translation>
    </message>
    <message>
        <source>время идёт назад: %1 после %2</source>
        <translation>time goes backwards: %1 after %2</translation>
    </message>
    <message>
        <source>состояние не число 0..255: %1</source>
        <translation>state is not a number 0..255: %1</translation>
    </message>
    <message>
        <source>уровень %1 не 0 и не 1: %2</source>
        <translation>level %1 is neither 0 nor 1: %2</translation>
    </message>
    <message>
        <source>уровень %1 не совпадает с состоянием %2</source>
        <translation>level %1 does not match the state %2</translation>
    </message>
    <message>
        <source>в файле нет записей</source>
        <translation>the file has no records</translation>
    </message>
    <message>
        <source>не ясен формат файла «%1»: нужно расширение .vcd или .csv</source>
        <translation>the format of the file &quot;%1&quot; is unclear: the extension must be .vcd or .csv</translation>
    </message>
    <message>
        <source>не удалось записать файл «%1»: %2</source>
        <translation>could not write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>это не файл трассы: ожидается VCD или CSV</source>
        <translation>not a trace file: VCD or CSV expected</translation>
    </message>
    <message>
        <source>непонятная единица времени %1 (можно us, ns, ms, s)</source>
        <translation>unknown time unit %1 (us, ns, ms, s are allowed)</translation>
    </message>
    <message>
        <source>уровни не шестнадцатеричный байт: %1</source>
        <translation>the levels are not a hexadecimal byte: %1</translation>
    </message>
    <message>
        <source>в уровнях %1 есть биты кроме 0x10..0x80</source>
        <translation>the levels %1 have bits other than 0x10..0x80</translation>
    </message>
    <message>
        <source>непонятная линия %1 (можно CTS, DSR, RI, DCD, &quot;-&quot; или 0x..)</source>
        <translation>unknown line %1 (CTS, DSR, RI, DCD, &quot;-&quot; or 0x.. are allowed)</translation>
    </message>
    <message>
        <source>%1 должно быть целым от %2 до %3, а не %4</source>
        <translation>%1 must be a whole number from %2 to %3, not %4</translation>
    </message>
    <message>
        <source>в строке двоичные данные</source>
        <translation>the line holds binary data</translation>
    </message>
    <message>
        <source>%1 ждёт два слова: выход (RTS, DTR) и вход (CTS, DSR, RI, DCD)</source>
        <translation>%1 expects two words: an output (RTS, DTR) and an input (CTS, DSR, RI, DCD)</translation>
    </message>
    <message>
        <source>%1 ждёт одно число</source>
        <translation>%1 expects one number</translation>
    </message>
    <message>
        <source>выход петли должен быть RTS или DTR, а не %1</source>
        <translation>the loop output must be RTS or DTR, not %1</translation>
    </message>
    <message>
        <source>вход петли — одна линия CTS, DSR, RI или DCD, а не %1</source>
        <translation>the loop input is one line CTS, DSR, RI or DCD, not %1</translation>
    </message>
    <message>
        <source>ожидается «время уровни», а в строке %1</source>
        <translation>&quot;time levels&quot; expected, the line has %1</translation>
    </message>
    <message>
        <source>время должно расти: %1 не позже предыдущего</source>
        <translation>time must increase: %1 is not later than the previous one</translation>
    </message>
    <message>
        <source>слишком много изменений</source>
        <translation>too many changes</translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source> формы сигналов</source>
        <translation> of signal waveforms</translation>
    </message>
    <message>
        <source>Слишком большое изображение: %1 точек</source>
        <translation>Picture too large: %1 pixels</translation>
    </message>
    <message>
        <source>Недостаточно памяти для изображения %1 точек</source>
        <translation>Not enough memory for a picture of %1 pixels</translation>
    </message>
    <message>
        <source>Диаграмма слишком велика для формата BMP</source>
        <translation>The diagram is too large for the BMP format</translation>
    </message>
    <message>
        <source>Диаграмма %1 × %2 точек слишком велика для формата GIF: не более 65535 точек по каждой стороне</source>
        <translation>The %1 × %2 pixel diagram is too large for the GIF format: at most 65535 pixels on each side</translation>
    </message>
    <message>
        <source>Диаграмма пуста: сохранять нечего</source>
        <translation>The diagram is empty: nothing to save</translation>
    </message>
    <message>
        <source>%1 задан второй раз</source>
        <translation>%1 is given a second time</translation>
    </message>
</context>
<context>
    <name>kestrova::ELineError</name>
    <message>
        <source>Строка %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
</context>
<context>
    <name>kestrova::Line</name>
    <message>
        <source>слишком много записей (больше %1)</source>
        <translation>too many records (more than %1)</translation>
    </message>
    <message>
        <source>не хватает памяти для записей</source>
        <translation>not enough memory for the records</translation>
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
        <translation>Save the decoders&apos; annotations to a CSV file</translation>
    </message>
    <message>
        <source>Отметки декодеров; щелчок ставит маркер A на начало отметки</source>
        <translation>Decoder annotations; a click puts marker A on the start of one</translation>
    </message>
</context>
<context>
    <name>kestrova::TDirectPortBackend</name>
    <message>
        <source>Прямой доступ к портам ввода-вывода %1 невозможен: этот компьютер не относится к архитектуре x86.</source>
        <translation>Direct access to the I/O ports %1 is impossible: this computer is not of the x86 architecture.</translation>
    </message>
    <message>
        <source>Нет прав на доступ к портам ввода-вывода %1: программе нужна возможность CAP_SYS_RAWIO или права root. Выдать её можно так: sudo setcap cap_sys_rawio+ep %2</source>
        <translation>No permission to access the I/O ports %1: the program needs the CAP_SYS_RAWIO capability or root rights. It can be granted with: sudo setcap cap_sys_rawio+ep %2</translation>
    </message>
    <message>
        <source>Не удалось получить доступ к портам ввода-вывода %1: %2</source>
        <translation>Could not access the I/O ports %1: %2</translation>
    </message>
    <message>
        <source>Поток записи не получил доступа к портам ввода-вывода %1–%2: %3</source>
        <translation>The recording thread got no access to the I/O ports %1–%2: %3</translation>
    </message>
</context>
<context>
    <name>kestrova::TLineInput</name>
    <message>
        <source>слишком длинная строка</source>
        <translation>line too long</translation>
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
    <name>kestrova::TSystemPortRouter</name>
    <message>
        <source>Регистры: нет права CAP_SYS_RAWIO</source>
        <translation>Registers: no CAP_SYS_RAWIO right</translation>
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
    <name>kestrova::TTyPort</name>
    <message>
        <source>Не задано устройство последовательного порта</source>
        <translation>No serial port device given</translation>
    </message>
    <message>
        <source>Устройство %1 не даёт доступа к линиям модема</source>
        <translation>The device %1 gives no access to the modem lines</translation>
    </message>
    <message>
        <source>Устройство %1 не является последовательным портом</source>
        <translation>The device %1 is not a serial port</translation>
    </message>
    <message>
        <source>Не удалось настроить %1: %2</source>
        <translation>Could not set up %1: %2</translation>
    </message>
</context>
<context>
    <name>kestrova::TVcdTokens</name>
    <message>
        <source>в %1 слишком много слов</source>
        <translation>%1 has too many words</translation>
    </message>
    <message>
        <source>файл обрывается: нет $end после %1</source>
        <translation>the file ends: no $end after %1</translation>
    </message>
</context>
<context>
    <name>kestrova::TWordInput</name>
    <message>
        <source>слишком длинное слово</source>
        <translation>word too long</translation>
    </message>
</context>
<context>
    <name>kestrova::cli</name>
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
    <message>
        <source>--port: нужен COM1, COM2, COM3 или COM4, а не «%1»</source>
        <translation>--port: expected COM1, COM2, COM3 or COM4, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--address: «%1» не адрес (примеры: 0x3F8, $2F8, 1016)</source>
        <translation>--address: &quot;%1&quot; is not an address (examples: 0x3F8, $2F8, 1016)</translation>
    </message>
    <message>
        <source>--trigger: нужен список из CTS, DSR, RI, DCD через запятую или none, а не «%1»</source>
        <translation>--trigger: expected a comma-separated list of CTS, DSR, RI, DCD or none, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--hold: нужен список из RTS, DTR через запятую или none, а не «%1»</source>
        <translation>--hold: expected a comma-separated list of RTS, DTR or none, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--simulate: нужно имя файла формы сигналов</source>
        <translation>--simulate: a waveform file name is needed</translation>
    </message>
    <message>
        <source>--device: нужно имя или путь устройства</source>
        <translation>--device: a device name or path is needed</translation>
    </message>
    <message>
        <source>не указан файл трассы (-o ФАЙЛ.vcd или -o ФАЙЛ.csv)</source>
        <translation>no trace file given (-o FILE.vcd or -o FILE.csv)</translation>
    </message>
    <message>
        <source>-o: у файла трассы должно быть расширение .vcd или .csv, а не «%1»</source>
        <translation>-o: a trace file must have the extension .vcd or .csv, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--simulate и --device вместе не бывают</source>
        <translation>--simulate and --device cannot be given together</translation>
    </message>
    <message>
        <source>--demo не бывает вместе с --simulate или --device</source>
        <translation>--demo cannot be given together with --simulate or --device</translation>
    </message>
    <message>
        <source>--ini: нужно имя файла настроек</source>
        <translation>--ini: a settings file name is needed</translation>
    </message>
    <message>
        <source>не указан файл рисунка (-o РИСУНОК.jpg, .jpeg, .bmp, .gif, .png или .svg)</source>
        <translation>no picture file given (-o PICTURE.jpg, .jpeg, .bmp, .gif, .png or .svg)</translation>
    </message>
    <message>
        <source>-o: у рисунка должно быть расширение .jpg, .jpeg, .bmp, .gif, .png или .svg, а не «%1»</source>
        <translation>-o: a picture must have the extension .jpg, .jpeg, .bmp, .gif, .png or .svg, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>неизвестная команда «%1»</source>
        <translation>unknown command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1: нужно целое число от %2 до %3, а не «%4»</source>
        <translation>%1: expected a whole number from %2 to %3, not &quot;%4&quot;</translation>
    </message>
    <message>
        <source>%1: нужно десятичное число, а не «%2»</source>
        <translation>%1: expected a decimal number, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Внимание: счётчика тактов (TSC) нет, время берётся от счётчика производительности</source>
        <translation>Warning: there is no time-stamp counter (TSC), the time comes from the performance counter</translation>
    </message>
    <message>
        <source>Счётчик: TSC, %1 отсчётов/мкс</source>
        <translation>Counter: TSC, %1 counts/µs</translation>
    </message>
    <message>
        <source>Счётчик: производительности, %1 отсчётов/мкс</source>
        <translation>Counter: performance counter, %1 counts/µs</translation>
    </message>
    <message>
        <source>Захват не удался: %1</source>
        <translation>Capture failed: %1</translation>
    </message>
    <message>
        <source>Захват прерван до начала записи; файл не записан</source>
        <translation>Capture interrupted before recording; no file written</translation>
    </message>
    <message>
        <source>Запуск не наступил: линии %1 не изменились до конца файла формы сигналов; файл не записан</source>
        <translation>No trigger: the lines %1 did not change before the end of the waveform file; no file written</translation>
    </message>
    <message>
        <source>Время последнего захвата: %1 ms</source>
        <translation>Last capture time: %1 ms</translation>
    </message>
    <message>
        <source>Записей: %1, длительность записи: %2 мкс</source>
        <translation>Records: %1, recording length: %2 µs</translation>
    </message>
    <message>
        <source>Ошибка: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Трасса записана в «%1»</source>
        <translation>Trace written to &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Доступ: моделируемый UART по файлу «%1»</source>
        <translation>Access: simulated UART from the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Доступ: %1, адрес %2</source>
        <translation>Access: %1, address %2</translation>
    </message>
    <message>
        <source>Доступ: %1</source>
        <translation>Access: %1</translation>
    </message>
    <message>
        <source>Ошибка: не удалось открыть файл настроек «%1»</source>
        <translation>Error: could not open the settings file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Рисунок %1 x %2 записан в «%3»</source>
        <translation>Picture %1 x %2 written to &quot;%3&quot;</translation>
    </message>
    <message>
        <source>Ошибка: рисунок «%1» не сохранён: %2</source>
        <translation>Error: picture &quot;%1&quot; not saved: %2</translation>
    </message>
    <message>
        <source>после %1 нужно значение</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>параметр %1 задан дважды</source>
        <translation>option %1 is given twice</translation>
    </message>
</context>
<context>
    <name>kestrova::cli::TArgReader</name>
    <message>
        <source>параметр %1 задан дважды</source>
        <translation>option %1 is given twice</translation>
    </message>
    <message>
        <source>у %1 не бывает значения</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>лишний аргумент «%1»</source>
        <translation>unexpected argument &quot;%1&quot;</translation>
    </message>
    <message>
        <source>неизвестный параметр %1</source>
        <translation>unknown option %1</translation>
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
    <message>
        <source>Нет доступа к портам ввода-вывода UART.</source>
        <translation>No access to the UART&apos;s I/O ports.</translation>
    </message>
    <message>
        <source>не удалось открыть файл%1 «%2»: %3</source>
        <translation>could not open the file%1 &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>«%1» — это папка, а не файл%2</source>
        <translation>&quot;%1&quot; is a folder, not a file%2</translation>
    </message>
    <message>
        <source>Ошибка в файле%1 «%2», строка %3: %4</source>
        <translation>Error in the file%1 &quot;%2&quot;, line %3: %4</translation>
    </message>
    <message>
        <source>Ошибка в файле%1 «%2»: %3</source>
        <translation>Error in the file%1 &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>Kestrova — логический анализатор на последовательном порту, командная строка.

Использование:
  kestrova-cli capture [параметры] -o ТРАССА.vcd|ТРАССА.csv
  kestrova-cli render ТРАССА [параметры] -o РИСУНОК.jpg|.jpeg|.bmp|.gif|.png|.svg
  kestrova-cli measure ТРАССА [--from МКС] [--to МКС] [--json]
  kestrova-cli decode ТРАССА --decoder ИМЯ[:КЛЮЧ=ЗНАЧЕНИЕ,...] [--json]
  kestrova-cli КОМАНДА --help    подробно о команде

--lang ru|en перед командой или среди её параметров выбирает язык сообщений;
без него — [main] Language из Kestrova.ini, иначе язык из LC_ALL, LC_MESSAGES
или LANG.

Коды завершения: 0 — готово; 1 — ошибка (файл не читается, захват не удался,
запись не удалась); 2 — неверные аргументы.
</source>
        <translation>Kestrova: a logic analyser on the serial port, command line.

Usage:
  kestrova-cli capture [options] -o TRACE.vcd|TRACE.csv
  kestrova-cli render TRACE [options] -o PICTURE.jpg|.jpeg|.bmp|.gif|.png|.svg
  kestrova-cli measure TRACE [--from US] [--to US] [--json]
  kestrova-cli decode TRACE --decoder NAME[:KEY=VALUE,...] [--json]
  kestrova-cli COMMAND --help    details of a command

--lang ru|en before the command or among its options chooses the language of
the messages; without it [main] Language of Kestrova.ini, else the language of
LC_ALL, LC_MESSAGES or LANG.

Exit codes: 0 done; 1 failed (a file does not read, the capture failed, the
write failed); 2 bad arguments.
</translation>
    </message>
    <message>
        <source>Использование: kestrova-cli capture [параметры] -o ТРАССА.vcd|ТРАССА.csv

Захват: задержка взвода 1 с, ожидание запуска, затем запись каждого изменения
регистра состояния модема (CTS, DSR, RI, DCD) с отметкой времени в мкс.

Параметры:
  --port COM1..COM4  порт: его базовый адрес и устройство, занятое на время
                     захвата (по умолчанию COM1)
  --address АДРЕС    свой базовый адрес UART: 0x3F8, x3F8, $3F8 или десятичный
                     1016; вместе с --port устройство остаётся от порта,
                     без --port устройство не занимается
  --time МС          время записи, от 1 до 1000000 мс (по умолчанию 10)
  --trigger СПИСОК   линии запуска через запятую из CTS, DSR, RI, DCD
                     (по умолчанию DCD): запись начинается после первого
                     изменения любой из них, в любую сторону;
                     none — без запуска: запись начинается сразу после
                     задержки взвода
  --hold СПИСОК      держать выходы RTS, DTR (через запятую) активными
                     всё время захвата
  --tsc              отметки времени по счётчику тактов процессора (TSC)
  --simulate ФАЙЛ    моделируемый UART по файлу формы сигналов, в
                     виртуальном времени: прогон в точности повторяем,
                     настоящие порты не затрагиваются
  --demo             моделируемый UART демонстрации (как у kestrova-demo) в
                     реальном времени
  --device УСТР      работать через драйвер этого устройства (ttyUSB0 или
                     /dev/ttyUSB0)
  -o ТРАССА          файл трассы, .vcd или .csv (обязателен)

Без --simulate и --device регистры UART читаются напрямую, если у программы
есть на это право (CAP_SYS_RAWIO или root), иначе — через драйвер
/dev/ttyS0../dev/ttyS3 для COM1..COM4. Адрес из --address читается только
напрямую.
Ctrl+C во время задержки взвода или ожидания запуска прерывает захват (код 1,
файл не пишется); во время записи останавливает её, записанное сохраняется
в файл (код 0). На терминале ход захвата показывается в строке стандартного
вывода ошибок. Если линии запуска так и не
изменились до конца файла формы сигналов, захват завершается с ошибкой.
Когда кончается память, запись останавливается, записанное сохраняется в
файл, код завершения 1.
</source>
        <translation>Usage: kestrova-cli capture [options] -o TRACE.vcd|TRACE.csv

Capture: an arming delay of 1 s, the wait for the trigger, then every change of
the modem status register (CTS, DSR, RI, DCD) recorded with a time stamp in µs.

Options:
  --port COM1..COM4  the port: its base address and the device held during
                     the capture (default COM1)
  --address ADDRESS  an own UART base address: 0x3F8, x3F8, $3F8 or decimal
                     1016; with --port the device stays the port&apos;s,
                     without --port no device is held
  --time MS          recording time, 1 to 1000000 ms (default 10)
  --trigger LIST     trigger lines, comma-separated, of CTS, DSR, RI, DCD
                     (default DCD): recording starts after the first
                     change of any of them, either way;
                     none: no trigger, recording starts right after the
                     arming delay
  --hold LIST        hold the outputs RTS, DTR (comma-separated) active
                     throughout the capture
  --tsc              time stamps from the processor&apos;s time-stamp counter (TSC)
  --simulate FILE    a simulated UART from a waveform file, in virtual
                     time: a run repeats exactly, no real port is touched
  --demo             the demo&apos;s simulated UART (as in kestrova-demo) in
                     real time
  --device DEVICE    work through the driver of this device (ttyUSB0 or
                     /dev/ttyUSB0)
  -o TRACE           the trace file, .vcd or .csv (required)

Without --simulate and --device the UART registers are read directly when the
program has the right (CAP_SYS_RAWIO or root), else through the driver
/dev/ttyS0../dev/ttyS3 for COM1..COM4. An address from --address is read only
directly.
Ctrl+C during the arming delay or the trigger wait ends the capture (code 1,
no file written); while recording it stops the recording and what was
recorded is written to the file (code 0). On a terminal the capture&apos;s
progress is shown in a line of the standard error. If the trigger lines have
not changed before the end of the waveform file, the capture fails.
When memory runs out, recording stops, what was recorded is written to the
file, exit code 1.
</translation>
    </message>
    <message>
        <source>Использование: kestrova-cli render ТРАССА [параметры] -o РИСУНОК

Рисует временную диаграмму трассы (.vcd или .csv) так же, как её сохраняет
окно программы.

Параметры:
  --ini ФАЙЛ       настройки отображения из Kestrova.ini: масштаб, сетка,
                   строки, инверсия, цвета, единицы; без него — настройки
                   первого запуска
  --marker-a МКС   маркер A, мкс (по умолчанию 0)
  --marker-b МКС   маркер B, мкс (по умолчанию 0)
  --height ТОЧКИ   высота рисунка (по умолчанию 235, как у окна)
</source>
        <translation>Usage: kestrova-cli render TRACE [options] -o PICTURE

Draws the timing diagram of a trace (.vcd or .csv) as the program&apos;s window
saves it.

Options:
  --ini FILE       display settings from Kestrova.ini: scale, grid, rows,
                   inversion, colours, units; without it the settings of a
                   first start
  --marker-a US    marker A, µs (default 0)
  --marker-b US    marker B, µs (default 0)
  --height PIXELS  picture height (default 235, as in the window)
</translation>
    </message>
    <message>
        <source>  -o РИСУНОК       .jpg или .jpeg (JPEG), .bmp (BMP), .gif (GIF), .png (PNG),
                   .svg (SVG, векторный)
</source>
        <translation>  -o PICTURE       .jpg or .jpeg (JPEG), .bmp (BMP), .gif (GIF), .png (PNG),
                   .svg (SVG, vector)
</translation>
    </message>
    <message>
        <source>после %1 нужно значение</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>&lt;программа&gt;</source>
        <translation>&lt;program&gt;</translation>
    </message>
    <message>
        <source>Прямой доступ к регистрам, ~1 мкс</source>
        <translation>Direct register access, ~1 µs</translation>
    </message>
    <message>
        <source>Драйвер %1, разрешение ~2 мкс</source>
        <translation>Driver %1, resolution ~2 µs</translation>
    </message>
    <message>
        <source>Драйвер %1 (USB), опрос ~1 мс</source>
        <translation>Driver %1 (USB), polling ~1 ms</translation>
    </message>
    <message>
        <source>Не выбран способ доступа к портам ввода-вывода</source>
        <translation>No way of I/O port access chosen</translation>
    </message>
    <message>
        <source>Устройство %1 не найдено</source>
        <translation>Device %1 not found</translation>
    </message>
    <message>
        <source>За устройством %1 нет последовательного порта</source>
        <translation>There is no serial port behind the device %1</translation>
    </message>
    <message>
        <source>Нет прав на доступ к %1: добавьте пользователя в группу dialout и войдите в систему заново</source>
        <translation>No permission to access %1: add the user to the dialout group and log in again</translation>
    </message>
    <message>
        <source>Устройство %1 не является последовательным портом</source>
        <translation>The device %1 is not a serial port</translation>
    </message>
    <message>
        <source>Устройство %1 занято другой программой</source>
        <translation>The device %1 is in use by another program</translation>
    </message>
    <message>
        <source>Не удалось открыть %1: %2</source>
        <translation>Could not open %1: %2</translation>
    </message>
</context>
</TS>
