#pragma once

#include "layout/Value.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace brx {
class DataSet;
}

namespace brx::layout {

// The expressions of a layout: what stands between brackets in a text ("[frxListaPZ.FUSTKM]"), a group's
// condition and a barcode's data. Grammar (case-insensitive keywords and names):
//   expr    := or ;  or := and ("or" and)* ;  and := not ("and" not)* ;  not := "not" not | cmp
//   cmp     := sum (("=" | "<>" | "<" | ">" | "<=" | ">=") sum)?
//   sum     := product (("+" | "-") product)* ;  product := unary (("*" | "/") unary)*
//   unary   := "-" unary | primary
//   primary := number | 'text' | name | name "." (name | "quoted field") | name "(" args ")" | "(" expr ")"
// A bare name is a report variable or one of Page, TotalPages, Line, Date, Now. Nothing that comes from data
// or from report variables is ever parsed as an expression: they are values only.
//
// An expression nests at most kMaxExpressionDepth levels (brackets, calls, "not" and "-" in one another) and its
// tree is at most as high (a sum of a hundred terms is a hundred levels): the parser refuses more, so that
// whatever walks a tree (binding, evaluation) recurses no deeper.
constexpr int kMaxExpressionDepth = 100;

struct ExprNode
{
    enum class Kind { Literal, Field, Name, Call, Negate, Not, Binary };
    Kind kind = Kind::Literal;
    Value literal;
    QString first;  // Field: data set; Name: name; Call: function name (upper case); Binary: operator
    QString second; // Field: field name
    std::vector<std::unique_ptr<ExprNode>> args;
    int height = 1; // levels of this node and those below it

    // Filled when the renderer binds the expression.
    DataSet *dataSet = nullptr;
    int index = -1;         // field index, variable slot, aggregate slot or system value
    bool isDecimal = false; // the field is a decimal column
    bool isSystem = false;  // Name: a system value (Page, TotalPages, ...) rather than a report variable
    int nodeRef = -1;       // Call to an aggregate: the data band it counts
};

// A parse error names the place in the expression text.
struct ExprError
{
    QString message;
    int position = -1;
};

std::unique_ptr<ExprNode> parseExpression(const QString &text, ExprError *error);

// A text of a layout object: literal pieces and bracketed expressions. "[[" and "]]" stand for brackets.
struct TextTemplate
{
    struct Segment
    {
        QString literal;
        std::unique_ptr<ExprNode> expr; // set for an expression segment
    };
    std::vector<Segment> segments;
    bool isConstant() const;
};
bool parseTemplate(const QString &text, TextTemplate *out, ExprError *error);

// Functions callable from layouts, beyond the built-in IIF, SUM, COUNT, MIN and MAX.
using LayoutFunction = std::function<Value(const std::vector<Value> &)>;
struct FunctionDef
{
    int minArgs = 0;
    int maxArgs = 0;
    LayoutFunction call;
};
// Registers (or replaces) a function under an upper-case name; the application registers its own
// (TRIMZERO) at start-up. FORMATDATE, FORMATNUMBER, TRIM, UPPER, LOWER, LEFT and RIGHT are built in.
void registerFunction(const QString &name, int minArgs, int maxArgs, LayoutFunction call);
const FunctionDef *findFunction(const QString &upperName);
bool isAggregateFunction(const QString &upperName);

// Values the evaluator cannot find in the expression itself.
class EvalEnvironment
{
public:
    virtual ~EvalEnvironment() = default;
    virtual Value variable(int slot) const = 0;
    virtual Value system(int which) const = 0;
    virtual Value aggregate(int slot) const = 0;
};

enum SystemValue { SysPage, SysTotalPages, SysLine, SysDate, SysNow, SysContinued };
int systemValueIndex(const QString &name); // -1 when `name` is no system value

// What keeps an expression from giving a value, in Polish: a division by zero, a calculation on a value that is
// no number (a text, a date), a result that is no finite number. A null value (an empty field) is no failure:
// a calculation on it gives null.
struct EvalFailure
{
    QString message;
};

// Throws EvalFailure when the expression cannot be evaluated.
Value evaluate(const ExprNode &node, const EvalEnvironment &env);
// Arithmetic shared with the aggregates: exact for integers and decimals.
Value addValues(const Value &a, const Value &b);

} // namespace brx::layout
