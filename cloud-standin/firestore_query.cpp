#include "firestore_query.h"

#include <optional>
#include <string>

namespace tessaly::standin {

namespace {

// The member `key` of `object` when it is a text, `absent` when there is no such member, and
// nullopt when it holds anything else (an array, a number...), so a caller refuses it instead
// of the JSON library throwing.
std::optional<std::string> text_member(const Json& object, const char* key,
                                       const std::string& absent) {
  const auto member = object.find(key);
  if (member == object.end()) return absent;
  if (!member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

Result<FieldEquality> parse_field_filter(const Json& filter) {
  if (!filter.is_object()) return Failure::invalid("fieldFilter must be an object");
  const auto op = filter.find("op");
  if (op == filter.end() || !op->is_string()) return Failure::invalid("fieldFilter.op is missing");
  if (*op != "EQUAL") {
    return Failure::unimplemented("only EQUAL field filters are supported, not " +
                                  op->get<std::string>());
  }
  const auto field = filter.find("field");
  if (field == filter.end() || !field->is_object() || !field->contains("fieldPath") ||
      !(*field)["fieldPath"].is_string()) {
    return Failure::invalid("fieldFilter.field.fieldPath must be a string");
  }
  const std::string path_text = (*field)["fieldPath"].get<std::string>();
  if (path_text == "__name__")
    return Failure::unimplemented("filters on __name__ are not supported");
  auto path = parse_field_path(path_text);
  if (!path.ok()) return path.failure();
  const auto value = filter.find("value");
  if (value == filter.end()) return Failure::invalid("fieldFilter.value is missing");
  if (auto failed = check_value(*value, "fieldFilter.value")) return *failed;
  return FieldEquality{std::move(path).value(), *value};
}

Status parse_where(const Json& where, std::vector<FieldEquality>& out) {
  if (!where.is_object() || where.size() != 1) {
    return Failure::invalid("where must hold exactly one filter");
  }
  if (where.contains("fieldFilter")) {
    auto equality = parse_field_filter(where["fieldFilter"]);
    if (!equality.ok()) return equality.failure();
    out.push_back(std::move(equality).value());
    return std::nullopt;
  }
  if (where.contains("compositeFilter")) {
    const Json& composite = where["compositeFilter"];
    if (!composite.is_object()) return Failure::invalid("compositeFilter must be an object");
    const auto op = text_member(composite, "op", "");
    if (!op) return Failure::invalid("compositeFilter.op must be a text");
    if (*op != "AND") return Failure::unimplemented("only AND composite filters are supported");
    const auto filters = composite.find("filters");
    if (filters == composite.end() || !filters->is_array()) {
      return Failure::invalid("compositeFilter.filters must be a list");
    }
    for (const Json& filter : *filters) {
      if (auto failed = parse_where(filter, out)) return failed;
    }
    return std::nullopt;
  }
  if (where.contains("unaryFilter")) {
    return Failure::unimplemented("unary filters are not supported");
  }
  return Failure::invalid("unknown filter " + where.begin().key());
}

Status check_order_by(const Json& order_by) {
  if (!order_by.is_array()) return Failure::invalid("orderBy must be a list");
  for (const Json& order : order_by) {
    if (!order.is_object() || !order.contains("field") || !order["field"].is_object()) {
      return Failure::invalid("orderBy must list fields");
    }
    const auto path = text_member(order["field"], "fieldPath", "");
    const auto direction = text_member(order, "direction", "ASCENDING");
    if (!path || !direction) return Failure::invalid("orderBy's fieldPath and direction are texts");
    if (*path != "__name__" || *direction != "ASCENDING") {
      return Failure::unimplemented("only ascending order by __name__ is supported");
    }
  }
  return std::nullopt;
}

Result<std::int64_t> parse_limit(const Json& limit) {
  const Json& number = limit.is_object() && limit.contains("value") ? limit["value"] : limit;
  if (!number.is_number_integer() || number.get<std::int64_t>() < 0) {
    return Failure::invalid("limit must be a whole number, 0 or more");
  }
  return number.get<std::int64_t>();
}

}  // namespace

Result<CollectionQuery> parse_run_query(const Json& body) {
  if (!body.is_object()) return Failure::invalid("the body must be a JSON object");
  for (const auto& [key, value] : body.items()) {
    if (key != "structuredQuery") {
      return Failure::unimplemented("runQuery does not support \"" + key + "\"");
    }
  }
  const auto sq = body.find("structuredQuery");
  if (sq == body.end() || !sq->is_object()) {
    return Failure::invalid("structuredQuery must be an object");
  }
  CollectionQuery query;
  for (const auto& [key, value] : sq->items()) {
    if (key == "from") {
      if (!value.is_array() || value.size() != 1 || !value[0].is_object()) {
        return Failure::invalid("from must name exactly one collection");
      }
      const Json& from = value[0];
      const auto all = from.find("allDescendants");
      if (all != from.end() && !all->is_boolean()) {
        return Failure::invalid("from[0].allDescendants must be true or false");
      }
      if (all != from.end() && all->get<bool>()) {
        return Failure::unimplemented("collection group queries are not supported");
      }
      const auto id = from.find("collectionId");
      if (id == from.end() || !id->is_string() || id->get<std::string>().empty() ||
          id->get<std::string>().find('/') != std::string::npos) {
        return Failure::invalid("from[0].collectionId must be a collection id");
      }
      query.collection_id = id->get<std::string>();
    } else if (key == "where") {
      if (auto failed = parse_where(value, query.equalities)) return *failed;
    } else if (key == "orderBy") {
      if (auto failed = check_order_by(value)) return *failed;
    } else if (key == "limit") {
      auto limit = parse_limit(value);
      if (!limit.ok()) return limit.failure();
      query.limit = limit.value();
    } else {
      return Failure::unimplemented("structuredQuery." + key + " is not supported");
    }
  }
  if (query.collection_id.empty()) return Failure::invalid("structuredQuery.from is missing");
  return query;
}

bool query_matches(const CollectionQuery& query, const Json& fields) {
  for (const FieldEquality& equality : query.equalities) {
    const Json* value = value_at(fields, equality.field);
    if (!value || !values_equal(*value, equality.value)) return false;
  }
  return true;
}

}  // namespace tessaly::standin
