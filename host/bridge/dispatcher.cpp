/*
 * Builds the table of named operations once, when the dispatcher is constructed, and sends each
 * call through it. A call is first wrapped in a responder, then looked up, checked against the
 * allow-list and run; refusals and exceptions become error answers on the same responder. The
 * operations share one SQL bridge, one set of worker threads and one ChosenFiles object.
 */
#include "dispatcher.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "allow_list.h"
#include "app_commands.h"
#include "bridge_messages.h"
#include "company_files/company_file_operations.h"
#include "company_files/dialog_operations.h"
#include "opener_operations.h"
#include "operation_registry.h"
#include "responder.h"
#include "sql/sql_bridge.h"
#include "task_threads.h"
#include "window_operations.h"

namespace tessaly::bridge {
namespace {

constexpr std::size_t kWorkerThreads = 2;

// Restores replace a database's file with the SQL bridge's connection to it closed.
class SqlBridgeGate final : public company_files::DatabaseFileGate {
 public:
  explicit SqlBridgeGate(sql::SqlBridge& sql) : sql_(sql) {}
  void with_database_closed(std::string_view name, const std::function<void()>& task) override {
    sql_.with_database_closed(name, task);
  }

 private:
  sql::SqlBridge& sql_;
};

}  // namespace

// Members are built in declaration order, so workers exists before sql takes it, and sql_gate
// before backups. Registered operations refer to these members, which is why Impl must stay at one
// heap address.
struct Dispatcher::Impl {
  explicit Impl(const DispatcherOptions& options)
      : workers(kWorkerThreads),
        sql(options.database_folder, workers, options.statement_time_limit),
        sql_gate(sql),
        backups(options.database_folder, sql_gate) {
    // Registration happens once, here; every name is distinct, so a false here would be a
    // programming error caught by the tests of the groups.
    sql.register_operations(registry);
    if (options.window != nullptr) {
      // The folder is captured as a copy because the options are only borrowed for the
      // constructor, while this callback may run at later calls.
      register_window_operations(registry, *options.window,
                                 [this, folder = options.database_folder](const std::string& path) {
                                   return take_file_to_write(chosen_files, folder, path);
                                 });
    }
    if (options.opener != nullptr) register_opener_operations(registry, *options.opener);
    register_app_commands(registry);
    register_company_file_operations(registry, {backups, chosen_files, workers});
    if (options.dialogs != nullptr) {
      register_dialog_operations(
          registry, {*options.dialogs, chosen_files, workers, options.database_folder});
    }
  }

  ~Impl() {
    sql.stop_statements();  // nothing a page sent may keep the threads below from ending
    workers.stop();         // loads and closes in progress finish first
    sql.close_all();
  }

  AllowList allow_list;
  OperationRegistry registry;
  TaskThreads workers;
  sql::SqlBridge sql;
  SqlBridgeGate sql_gate;
  company_files::CompanyFiles backups;
  ChosenFiles chosen_files;
};

Dispatcher::Dispatcher(const DispatcherOptions& options) : impl_(std::make_unique<Impl>(options)) {}

Dispatcher::~Dispatcher() = default;

void Dispatcher::stop_statements() { impl_->sql.stop_statements(); }

std::vector<OfferedOperation> Dispatcher::offered_operations() const {
  return impl_->registry.offered();
}

void Dispatcher::call(std::string_view window_label, std::string_view operation,
                      nlohmann::json args, ReplyFn reply) {
  // Declared outside the try so that the handlers can still answer; it is empty there only if
  // building the responder itself threw.
  std::optional<Responder> responder;
  try {
    responder.emplace(std::move(reply), std::string(operation));
    const Operation* run = impl_->registry.find(operation);
    // The lookup comes first because the allow-list also weighs whether the name is registered.
    // From main, plugin:fs|read_file is refused here, while plugin:http|fetch passes and is
    // answered as not found below.
    if (!impl_->allow_list.admits(window_label, operation, run != nullptr)) {
      return responder->error(messages::not_allowed(operation));
    }
    if (run == nullptr) return responder->error(messages::not_found(operation));

    if (args.is_null()) args = nlohmann::json::object();
    if (!args.is_object()) return responder->error(messages::arguments_not_an_object(operation));
    (*run)(OperationCall{operation, window_label, args, *responder});
  } catch (const std::exception& failure) {
    // If the operation had answered before it threw, the responder drops this second answer.
    if (responder) responder->error(messages::internal_failure(operation, failure.what()));
  } catch (...) {
    if (responder) responder->error(messages::internal_failure(operation, "unknown error"));
  }
}

}  // namespace tessaly::bridge
